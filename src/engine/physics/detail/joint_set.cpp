/*
 * Files joints and turns them into Bullet cone-twist constraints lazily: registering only adds a
 * record, and the pass before a step resolves each joint's two bodies and compares them with the
 * pair its constraint was built on. A matching pair is left alone; otherwise the old constraint is
 * dropped and, if both bodies are usable, a new one is built from their current poses. That pass
 * also stores the world pointer that removing a joint needs later. Records hold raw Bullet body
 * pointers, so a body must be announced as leaving before it is destroyed.
 */
#include "engine/physics/detail/joint_set.hpp"

#include "engine/entity.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/proxy.hpp"
#include "engine/physics/joint.hpp"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// A frame at the pivot whose X axis runs along `axis` (Bullet's cone-twist twists about X).
btTransform pivot_frame(const glm::vec3& pivot, const glm::vec3& axis) {
  const btVector3 x = to_bt(glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0.0f, -1.0f, 0.0f));
  // The seed must not be nearly parallel to x, or the cross product would vanish. For x = (0,-1,0)
  // the seed is (1,0,0), giving z = (0,0,1) and y = (1,0,0).
  const btVector3 seed = std::abs(x.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0);
  const btVector3 z = x.cross(seed).normalized();
  const btVector3 y = z.cross(x);
  // The constructor takes rows, so the three axes end up as columns.
  btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
  return btTransform(basis, to_bt(pivot));
}

}  // namespace

btRigidBody* JointSet::dynamic_body_of(const Body* body) {
  if (!body || !body->is_live() || body->kinematic()) return nullptr;
  const Proxy* p = body->proxy_;
  return p ? p->bt_body() : nullptr;
}

void JointSet::add(Joint& joint) {
  for (const Record& r : records_)
    if (r.joint == &joint) return;
  Record r;
  r.joint = &joint;
  records_.push_back(std::move(r));
}

void JointSet::drop(Record& r, btDiscreteDynamicsWorld* world) {
  // The world keeps only a raw pointer, so it must let go before the constraint is freed.
  if (r.constraint && r.in_world && world) world->removeConstraint(r.constraint.get());
  r.constraint.reset();
  r.a = r.b = nullptr;
  r.in_world = false;
}

void JointSet::remove(Joint& joint) {
  for (auto it = records_.begin(); it != records_.end(); ++it)
    if (it->joint == &joint) {
      drop(*it, world_);
      records_.erase(it);
      return;
    }
}

bool JointSet::holds(const Joint& joint) const {
  for (const Record& r : records_)
    if (r.joint == &joint) return r.in_world;
  return false;
}

void JointSet::on_body_leaving(btRigidBody& body, btDiscreteDynamicsWorld& world) {
  for (Record& r : records_)
    if (r.a == &body || r.b == &body) drop(r, &world);
}

void JointSet::before_step(btDiscreteDynamicsWorld& world) {
  world_ = &world;
  for (Record& r : records_) {
    Joint& joint = *r.joint;
    btRigidBody* a = joint.is_live() ? dynamic_body_of(joint.entity().find<Body>()) : nullptr;
    btRigidBody* b = joint.is_live() ? dynamic_body_of(joint.connected.get()) : nullptr;
    if (!a || !b || a == b) {
      drop(r, &world);
      continue;
    }
    if (r.constraint && r.a == a && r.b == b) continue;
    drop(r, &world);
    // The joint's pivot in the world, as each body sees it now: that pose is the rest pose.
    const btTransform pivot_world = a->getWorldTransform() * pivot_frame(joint.anchor, joint.axis);
    const btTransform in_a = pivot_frame(joint.anchor, joint.axis);
    // Both frames describe the same world pivot, so a new constraint starts without any error to
    // correct.
    const btTransform in_b = b->getWorldTransform().inverse() * pivot_world;
    r.constraint = std::make_unique<btConeTwistConstraint>(*a, *b, in_a, in_b);
    const btScalar swing = btScalar(glm::radians(std::clamp(joint.swing_limit, 0.0f, 175.0f)));
    const btScalar twist = btScalar(glm::radians(std::clamp(joint.twist_limit, 0.0f, 175.0f)));
    r.constraint->setLimit(swing, swing, twist, btScalar(1.0), btScalar(0.3), btScalar(1.0));
    // A ragdoll's chain of light parts needs more solver passes than the world's default to hold.
    r.constraint->setOverrideNumSolverIterations(30);
    // The two parts of a joint do not collide with each other.
    world.addConstraint(r.constraint.get(), true);
    r.a = a;
    r.b = b;
    r.in_world = true;
  }
}

void JointSet::clear(btDiscreteDynamicsWorld& world) {
  for (Record& r : records_) drop(r, &world);
  records_.clear();
}

}  // namespace engine::physics_detail
