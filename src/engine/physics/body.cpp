/*
 * Holds a rigid body's settings and passes them to Bullet while the body is in the physics world.
 * on_enabled() hands the body to the PhysicsWorld and on_disabled() takes it out; in between,
 * proxy_ leads to the Bullet object. Setters store the value in a field first and then update the
 * world, so a value set while the body is out of it is not lost. Velocities are read from Bullet
 * when it has a rigid body and from the fields otherwise, while forces, torques and waking reach
 * only a dynamic body.
 */
#include "engine/physics/body.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/physics.hpp"

#include <cmath>

namespace engine {

using physics_detail::to_bt;
using physics_detail::to_glm;

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Null when the body is kinematic or out of the world, so callers need a single test before they
// touch Bullet.
btRigidBody* dynamic_body(physics_detail::Proxy* p) { return p && p->dynamic ? p->bt_body() : nullptr; }

}  // namespace

// mass_ starts at 1 so that a rejected argument still leaves a usable mass.
Body::Body(float mass) : mass_(1.0f) {
  if (std::isfinite(mass) && mass > 0.0f) mass_ = mass;
  else log::error("physics: body mass {} ignored: it must be a positive number; 1 is used", mass);
}

Body::~Body() = default;

// physics_ must be set before any setter can reach the world: refresh() and the move methods test
// it together with proxy_.
void Body::on_enabled() {
  physics_ = &Physics::of(engine());
  physics_->world().add_body(*this);
}

void Body::on_disabled() {
  if (physics_) physics_->world().remove_body(*this);
}

// Out of the world there is nothing to update; the fields already hold the new value.
void Body::refresh() {
  if (proxy_ && physics_) physics_->world().refresh_body(*this);
}

void Body::set_mass(float mass) {
  // NaN compares false with everything, so the `<= 0` test alone would let it through.
  if (!std::isfinite(mass) || mass <= 0.0f) {
    log::error("physics: body mass {} ignored: it must be a positive number", mass);
    return;
  }
  mass_ = mass;
  refresh();
}

void Body::set_drag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    log::error("physics: drag {} ignored: it must be a number of 0 or more", drag);
    return;
  }
  drag_ = drag;
  refresh();
}

void Body::set_angular_drag(float drag) {
  if (!std::isfinite(drag) || drag < 0.0f) {
    log::error("physics: angular drag {} ignored: it must be a number of 0 or more", drag);
    return;
  }
  angular_drag_ = drag;
  refresh();
}

void Body::set_use_gravity(bool use) {
  if (use == use_gravity_) return;
  use_gravity_ = use;
  refresh();
}

void Body::set_kinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  // While the body is dynamic, Bullet has the current velocities and the fields may be stale. They
  // are copied before the switch, because afterwards the fields may be the only record of the
  // motion.
  if (btRigidBody* rb = dynamic_body(proxy_)) {
    velocity_ = to_glm(rb->getLinearVelocity());
    angular_velocity_ = to_glm(rb->getAngularVelocity());
  }
  kinematic_ = kinematic;
  refresh();
}

void Body::set_freeze_rotation(bool freeze) {
  if (freeze == freeze_rotation_) return;
  freeze_rotation_ = freeze;
  refresh();
}

void Body::set_continuous(bool continuous) {
  if (continuous == continuous_) return;
  continuous_ = continuous;
  refresh();
}

glm::vec3 Body::velocity() const {
  // Asks for any rigid body, not just a dynamic one, so a kinematic body in the world also answers
  // with Bullet's velocity.
  if (btRigidBody* rb = proxy_ ? proxy_->bt_body() : nullptr) return to_glm(rb->getLinearVelocity());
  return velocity_;
}

void Body::set_velocity(const glm::vec3& velocity) {
  if (!finite(velocity)) {
    log::error("physics: velocity of '{}' ignored: it is not finite", entity().name);
    return;
  }
  // Stored even when no dynamic body takes it, so a disabled or kinematic body remembers it.
  velocity_ = velocity;
  if (btRigidBody* rb = dynamic_body(proxy_)) {
    rb->setLinearVelocity(to_bt(velocity));
    // Bullet does not move a sleeping body, and setting a velocity does not wake it.
    rb->activate(true);
  }
}

glm::vec3 Body::angular_velocity() const {
  if (btRigidBody* rb = proxy_ ? proxy_->bt_body() : nullptr) return to_glm(rb->getAngularVelocity());
  return angular_velocity_;
}

void Body::set_angular_velocity(const glm::vec3& velocity) {
  if (!finite(velocity)) {
    log::error("physics: angular velocity of '{}' ignored: it is not finite", entity().name);
    return;
  }
  angular_velocity_ = velocity;
  if (btRigidBody* rb = dynamic_body(proxy_)) {
    rb->setAngularVelocity(to_bt(velocity));
    rb->activate(true);
  }
}

glm::vec3 Body::point_velocity(const glm::vec3& world_point) const {
  // Bullet wants the offset from the centre of mass, in world axes, and answers v + w × r. With v
  // = 0, a spin of (0, 2, 0) and an offset of (1, 0, 0), the point moves at (0, 0, -2).
  if (btRigidBody* rb = proxy_ ? proxy_->bt_body() : nullptr)
    return to_glm(rb->getVelocityInLocalPoint(to_bt(world_point) - rb->getCenterOfMassPosition()));
  return velocity_ + glm::cross(angular_velocity_, world_point - position());
}

void Body::add_force(const glm::vec3& force, ForceMode mode) {
  btRigidBody* rb = dynamic_body(proxy_);
  if (!rb) return;  // kinematic or out of the world: forces do nothing
  if (!finite(force)) {
    log::error("physics: force on '{}' ignored: it is not finite", entity().name);
    return;
  }
  const btVector3 f = to_bt(force);
  // Bullet divides by the mass, so multiplying by it first cancels out. For a mass of 4, a
  // VelocityChange of 3 becomes an impulse of 12 and adds 3 m/s.
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * mass_); break;
  }
  rb->activate(true);
}

void Body::add_force_at_position(const glm::vec3& force, const glm::vec3& world_point, ForceMode mode) {
  btRigidBody* rb = dynamic_body(proxy_);
  if (!rb) return;
  if (!finite(force) || !finite(world_point)) {
    log::error("physics: force on '{}' ignored: it is not finite", entity().name);
    return;
  }
  const btVector3 f = to_bt(force);
  // The lever arm is relative to the centre of mass; passing the world point itself would give a
  // turn that grows with the distance from the world origin.
  const btVector3 arm = to_bt(world_point) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, arm); break;
    // Only the push becomes independent of mass here; the spin gained still depends on the body's
    // inertia.
    case ForceMode::Acceleration: rb->applyForce(f * mass_, arm); break;
    case ForceMode::Impulse: rb->applyImpulse(f, arm); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * mass_, arm); break;
  }
  rb->activate(true);
}

void Body::add_torque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* rb = dynamic_body(proxy_);
  if (!rb) return;
  if (!finite(torque)) {
    log::error("physics: torque on '{}' ignored: it is not finite", entity().name);
    return;
  }
  const btVector3 t = to_bt(torque);
  // The "whatever the mass" modes scale by the body's inertia about the torque's axis.
  const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
  // Rotates the diagonal local inertia into world axes (R × I × Rᵀ), as the torque is in world
  // axes. Without rotation, an inertia of (2, 3, 4) turns an angular acceleration of (0, 5, 0)
  // into a torque of (0, 15, 0).
  const btMatrix3x3 inertia = basis.scaled(rb->getLocalInertia()) * basis.transpose();
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: rb->applyTorque(inertia * t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb->applyTorqueImpulse(inertia * t); break;
  }
  rb->activate(true);
}

void Body::move_position(const glm::vec3& position) {
  if (!finite(position)) {
    log::error("physics: move of '{}' ignored: the position is not finite", entity().name);
    return;
  }
  // The transform goes first, since sync_proxy() is given only the proxy and not the new position.
  transform().set_position(position);
  if (proxy_ && physics_) physics_->world().sync_proxy(*proxy_);
}

void Body::move_rotation(const glm::quat& rotation) {
  // A quaternion of almost no length has no direction to normalize. Other lengths are accepted and
  // scaled to 1 below.
  if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
      !std::isfinite(rotation.w) || glm::length(rotation) < 1e-6f) {
    log::error("physics: turn of '{}' ignored: the rotation is not a usable quaternion", entity().name);
    return;
  }
  transform().set_rotation(glm::normalize(rotation));
  if (proxy_ && physics_) physics_->world().sync_proxy(*proxy_);
}

glm::vec3 Body::position() const {
  if (proxy_) return to_glm(proxy_->bt->getWorldTransform().getOrigin());
  return transform().position();
}

glm::quat Body::rotation() const {
  if (proxy_) return to_glm(proxy_->bt->getWorldTransform().getRotation());
  return transform().rotation();
}

// A kinematic body, or one out of the world, answers false.
bool Body::is_sleeping() const {
  btRigidBody* rb = dynamic_body(proxy_);
  return rb && !rb->isActive();
}

void Body::wake_up() {
  if (btRigidBody* rb = dynamic_body(proxy_)) rb->activate(true);
}

}  // namespace engine
