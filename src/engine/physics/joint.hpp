#pragma once
// A ball-and-socket joint between this object's body and another body, with a cone that limits
// how far it swings and how far it twists: the knees, hips, shoulders and neck of a ragdoll. It
// holds only while both bodies are dynamic (a living figure's kinematic parts are placed by their
// transforms); the pose the two are in when the joint first holds is its rest pose.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/physics/body.hpp"

#include <glm/glm.hpp>

namespace engine {

class Joint final : public Component {
 public:
  /// The body at the other end (on another object).
  WeakRef<Body> connected;
  /// The pivot, in this object's space.
  glm::vec3 anchor{0.0f};
  /// The axis the twist turns about, in this object's space (from the pivot into this part).
  glm::vec3 axis{0.0f, -1.0f, 0.0f};
  /// Degrees the parts may swing away from their rest pose in any direction, and twist about the axis.
  float swing_limit = 45.0f;
  float twist_limit = 20.0f;

  Joint() = default;
  Joint(Body& other, const glm::vec3& pivot) : connected(&other), anchor(pivot) {}

  /// Whether the joint holds in the physics world now.
  bool holds() const;

  void on_enabled() override;
  void on_disabled() override;
};

}  // namespace engine
