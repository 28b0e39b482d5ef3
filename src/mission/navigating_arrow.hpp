#pragma once
// An arrow that points the way: toward the object tagged "StartingPoint" or the target it is
// given, turning smoothly (a damped turn of the whole rotation, so it never swings the long way
// round when a heading crosses north). Without a target its mesh is hidden.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

namespace engine {
class Entity;
}

namespace mission {

class NavigatingArrow : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> targetToLookAt;
  glm::vec3 angularVelocity{0.0f};
  /// Seconds in which the arrow makes up most of the turn still to go.
  float dampSpeed = 0.4f;
  /// The arrow's visible part (its first child when not set).
  engine::WeakRef<engine::Entity> mesh;

  void SetTarget(engine::Entity* target);
  bool meshShown() const;

  void on_start() override;
  void after_frame() override;

 private:
  void showMesh(bool on);
};

}  // namespace mission
