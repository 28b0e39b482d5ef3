#pragma once
// Creates one object from a template at its own position and rotation at the end of the mission's
// first frame, after every other start step has run.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"

namespace mission {

class EnemiesSpawn : public engine::Component {
 public:
  /// The created object.
  engine::WeakRef<engine::Entity> barrelInstance;
  engine::Template barrelPrefab;

  /// Waits for the end of the frame, then creates the copy (an error and nothing without a template).
  void on_start() override;

 private:
  engine::Routine SpawnAtEndOfFrame();
};

}  // namespace mission
