#pragma once
// Keeps one soldier alive at its own position: the first on the first frame, each next one
// `spawnTime` seconds after the previous one is gone.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"

namespace mission {

class SoldiersSpawn : public engine::Component {
 public:
  engine::Template soldiersPrefab;
  float spawnTime = 30.0f;
  /// The soldier now alive (null once it is destroyed).
  engine::WeakRef<engine::Entity> gunInstance;
  float timeLeft = 0.0f;

  void on_start() override { timeLeft = 0.0f; }
  void on_frame() override;

 private:
  bool warned_ = false;
};

}  // namespace mission
