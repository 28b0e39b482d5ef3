#pragma once
// Creates one object from a template at its own position and rotation when the mission starts:
// an enemy (handed its patrol route or its guard point first), a prop, or the player (handed to
// the mission controller).
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace mission {

class PrefabSpawner : public engine::Component {
 public:
  bool isPlayer = false;
  engine::Template itemToSpawn;
  bool patrolEnemies = false;
  bool idleEnemies = false;
  /// The patrol route handed to the copy's agent when `patrolEnemies` is set.
  std::vector<glm::vec3> petrolPoints;
  /// The guard point handed to the copy's agent when `idleEnemies` is set (and not patrolling).
  glm::vec3 keyPoint{0.0f};
  /// The created object.
  engine::WeakRef<engine::Entity> barrelInstance;
  /// The created players (with `isPlayer`).
  std::vector<engine::WeakRef<engine::Entity>> players;

  void on_start() override { Spawn(); }
  /// Creates the copy. Without a template it logs an error and creates nothing.
  void Spawn();
};

}  // namespace mission
