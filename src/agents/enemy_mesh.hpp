#pragma once
// Names the object of a character whose mesh is its "main" one: the target highlight outlines it
// and the fades take its materials.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "kit/bot_receivers.hpp"

namespace agents {

class EnemyMesh : public engine::Component, public kit::EnemyMeshSource {
 public:
  engine::WeakRef<engine::Entity> mainMesh;

  engine::Entity* MainMesh() const override { return mainMesh.get(); }
};

}  // namespace agents
