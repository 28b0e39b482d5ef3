#pragma once
// The physics world's record of one Bullet collision object: a standalone collider, a character
// controller's capsule, or a body with the solid colliders of its object as a compound.
#include "engine/object.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/detail/exact_shape.hpp"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <vector>

namespace engine {
class Entity;
class Body;
}  // namespace engine

namespace engine::physics_detail {

enum class ProxyKind : unsigned char {
  Static,      // a collider on an object without a body
  Follower,    // a trigger or mesh collider on a body's object: moves with the body
  Controller,  // a capsule mover's capsule
  Body,        // a body; its colliders are the compound's children
};

/// An object's world pose as last copied into the physics world.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  bool operator==(const Pose&) const = default;
};

/// What a capsule mover touched in its moves since the last physics step.
struct ControllerTouch {
  WeakRef<Collider> other;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from the other collider toward the controller
};

/// A collider's Bullet shape with what it needs kept alive (mesh data) and its exact form.
struct BuiltShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> inner;  // the unscaled mesh under a scaled mesh shape
  std::unique_ptr<btTriangleIndexVertexArray> mesh_interface;
  std::vector<btScalar> mesh_vertices;
  std::vector<int> mesh_indices;
  ExactShape exact;
  btVector3 mesh_scale{1, 1, 1};
  btTransform offset = btTransform::getIdentity();  // the collider's centre in the object's space
  bool is_mesh() const { return mesh_interface != nullptr; }
};

struct BodyChild {
  Collider* collider = nullptr;
  BuiltShape built;
};

struct Proxy {
  ProxyKind kind = ProxyKind::Static;
  Entity* object = nullptr;
  Collider* collider = nullptr;      // every kind but Body
  Body* body = nullptr;         // Body, and Follower (the body it follows)
  std::unique_ptr<btCollisionObject> bt;  // a btRigidBody for Body
  BuiltShape built;                        // every kind but Body
  std::unique_ptr<btCompoundShape> compound;  // Body
  std::vector<BodyChild> children;            // Body, in compound order
  Pose pose;  // the object's pose as last synced
  int layer = 0;
  bool trigger = false;
  bool dynamic = false;  // a non-kinematic body
  bool moves = false;    // anything but Static
  bool bad_pose_logged = false;
  btVector3 pre_step_velocity{0, 0, 0};
  std::size_t index = 0;  // position in the world's proxy list

  // Controller: touches since the last step (current) and in the moves before it (previous).
  std::vector<ControllerTouch> touches_current;
  std::vector<ControllerTouch> touches_previous;
  bool moved_since_step = false;

  btRigidBody* bt_body() const { return kind == ProxyKind::Body ? static_cast<btRigidBody*>(bt.get()) : nullptr; }
  /// The collider that a contact with child/part `index` of this object belongs to.
  Collider* collider_at(int index) const {
    if (kind != ProxyKind::Body) return collider;
    if (children.empty()) return nullptr;
    if (index < 0 || index >= static_cast<int>(children.size())) return children.front().collider;
    return children[static_cast<std::size_t>(index)].collider;
  }
};

inline Proxy* proxy_of(const btCollisionObject* object) {
  return object ? static_cast<Proxy*>(object->getUserPointer()) : nullptr;
}

}  // namespace engine::physics_detail
