#pragma once
// Spawns and throws gun pickups in the scene: the guns the player drops, and guns placed in the
// level. A pickup uses its weapon-table entry's pickup template when it has one, else a plain
// crate-shaped stand-in.
#include "engine/component.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace kit {

class kv_PickUpManager : public engine::Component {
 public:
  static kv_PickUpManager* Find(engine::Engine& engine);

  /// Seconds an auto-destroyed pickup stays.
  float AutoDestroyTime = 20.0f;
  /// Speed of a thrown pickup along the throw rotation's forward.
  float ThrowSpeed = 3.0f;

  /// Throws a pickup of `gunId` with its reserve (`clips`, whole magazines) and magazine.
  engine::Entity& ThrowGun(int gunId, int clips, int bullets, const glm::vec3& position,
                               const glm::quat& rotation, bool autoDestroy);
  /// Places a pickup that rests where it is put.
  engine::Entity& SpawnPickup(int gunId, int clips, int bullets, const glm::vec3& position);

  int thrown = 0;

 private:
  engine::Entity& make(int gunId, int clips, int bullets, const glm::vec3& position, const glm::quat& rotation);
};

}  // namespace kit
