/*
 * Keeps the shape and movement limits of an upright capsule and leaves the sweep itself to
 * PhysicsWorld::move_controller(). Radius, height and centre are part of the collider's geometry,
 * so their setters call geometry_changed(); step height, slope and skin width are not, so theirs
 * only store the value.
 */
#include "engine/physics/capsule_mover.hpp"

#include "engine/log.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

CapsuleMover::CapsuleMover(float radius, float height, const glm::vec3& center)
    : radius_(radius), height_(height), center_(center) {}

unsigned CapsuleMover::move(const glm::vec3& displacement) {
  // Out of the world nothing moves, and the flags and displacement of the previous move stay as
  // they were.
  if (!in_world()) return kCollisionNone;
  return Physics::of(engine()).world().move_controller(*this, displacement);
}

void CapsuleMover::set_radius(float radius) {
  radius_ = radius;
  geometry_changed();
}

void CapsuleMover::set_height(float height) {
  height_ = height;
  geometry_changed();
}

void CapsuleMover::set_center(const glm::vec3& center) {
  center_ = center;
  geometry_changed();
}

void CapsuleMover::set_step_height(float offset) {
  if (!std::isfinite(offset) || offset < 0.0f) {
    log::error("physics: step offset {} ignored: it must be a number of 0 or more", offset);
    return;
  }
  step_height_ = offset;
}

void CapsuleMover::set_max_slope(float degrees) {
  if (!std::isfinite(degrees)) {
    log::error("physics: slope limit {} ignored: it must be a number of degrees", degrees);
    return;
  }
  // Out-of-range angles are clamped, not refused: 120 becomes 90 and -5 becomes 0.
  max_slope_ = std::clamp(degrees, 0.0f, 90.0f);
}

void CapsuleMover::set_skin_width(float width) {
  if (!std::isfinite(width) || width < 0.0f) {
    log::error("physics: skin width {} ignored: it must be a number of 0 or more", width);
    return;
  }
  skin_width_ = width;
}

ColliderGeometry CapsuleMover::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  g.height = height_;
  // 1 is the Y axis, which keeps the capsule upright.
  g.direction = 1;
  g.center = center_;
  return g;
}

}  // namespace engine
