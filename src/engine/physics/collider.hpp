#pragma once
// Base of every collider component: a shape that takes part in contacts and queries while the
// component is enabled and its object active. Its surface tag is its object's `tag`; its layer is
// its object's `layer`.
//
// A collider follows its object's transform, including parents and scale. Poses are read at
// every physics step and at the start of each frame's update phase (see Physics::sync_transforms).
// A solid collider on an object with a Body is part of that body; triggers and mesh
// colliders on such an object follow the body instead. Colliders on child objects are separate
// colliders (not part of a parent's body).
#include "engine/component.hpp"
#include "engine/physics/triangle_mesh.hpp"

#include <glm/glm.hpp>

#include <memory>

namespace engine {

class Physics;
class Body;
namespace physics_detail {
struct Proxy;
class PhysicsWorld;
}  // namespace physics_detail

/// A collider's shape in its object's local space, before the object's scale.
struct ColliderGeometry {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  ///< box: full edge lengths
  float radius = 0.5f;   ///< sphere, capsule
  float height = 2.0f;   ///< capsule: end to end, at least 2 × radius
  int direction = 1;     ///< capsule axis: 0 X, 1 Y, 2 Z
  std::shared_ptr<const TriangleMesh> mesh;
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// A trigger reports on_trigger_enter/stay/exit instead of pushing things apart.
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger);

  /// Friction coefficient (combined with the other side's as the average).
  float friction() const { return friction_; }
  void set_friction(float friction);
  /// Restitution 0 (no bounce) to 1 (keeps its speed); the larger of the two sides applies.
  float bounciness() const { return bounciness_; }
  void set_bounciness(float bounciness);

  /// The enabled Body on this collider's object, or null.
  Body* attached_body() const;
  /// True while the collider is in the physics world (enabled, active and with a valid shape).
  bool in_world() const { return proxy_ != nullptr; }

  /// World-space bounding box of the collider as the physics world last placed it; zero when not in the world.
  glm::vec3 bounds_min() const;
  glm::vec3 bounds_max() const;

  virtual ColliderGeometry geometry() const = 0;

  void on_enabled() final;
  void on_disabled() final;

 protected:
  /// Subclasses call this after a change of shape so that the world rebuilds it.
  void geometry_changed();

 private:
  friend class physics_detail::PhysicsWorld;

  bool is_trigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  Physics* physics_ = nullptr;
  physics_detail::Proxy* proxy_ = nullptr;  // the world's record holding this collider
  int child_index_ = -1;                    // index inside its body's compound shape, or -1
};

}  // namespace engine
