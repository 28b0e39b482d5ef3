/*
 * Describes an upright capsule and asks the PhysicsWorld to move it. Changes to radius, height or
 * centre are announced through geometry_changed() because geometry() reports them; step offset,
 * slope limit and skin width are not part of the shape and are simply stored.
 */
#include "engine/physics/character_controller.hpp"

#include "engine/log.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

CharacterController::CharacterController(float radius, float height, const glm::vec3& center)
    : radius_(radius), height_(height), center_(center) {}

// The controller passes itself along with the displacement, and the world's answer is returned
// unchanged. Out of the world the call does nothing and reports no touch.
unsigned CharacterController::move(const glm::vec3& displacement) {
  if (!in_world()) return kCollisionNone;
  return Physics::of(engine()).world().move_controller(*this, displacement);
}

void CharacterController::set_radius(float radius) {
  radius_ = radius;
  geometry_changed();
}

void CharacterController::set_height(float height) {
  height_ = height;
  geometry_changed();
}

void CharacterController::set_center(const glm::vec3& center) {
  center_ = center;
  geometry_changed();
}

void CharacterController::set_step_offset(float offset) {
  if (!std::isfinite(offset) || offset < 0.0f) {
    log::error("physics: step offset {} ignored: it must be a number of 0 or more", offset);
    return;
  }
  step_offset_ = offset;
}

void CharacterController::set_slope_limit(float degrees) {
  // NaN has to be refused before the clamp, which would let it through; finite angles are then
  // limited to 0 to 90 degrees.
  if (!std::isfinite(degrees)) {
    log::error("physics: slope limit {} ignored: it must be a number of degrees", degrees);
    return;
  }
  slope_limit_ = std::clamp(degrees, 0.0f, 90.0f);
}

void CharacterController::set_skin_width(float width) {
  if (!std::isfinite(width) || width < 0.0f) {
    log::error("physics: skin width {} ignored: it must be a number of 0 or more", width);
    return;
  }
  skin_width_ = width;
}

ColliderGeometry CharacterController::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  g.height = height_;
  // Fixed to the Y axis; unlike the other dimensions it cannot be set.
  g.direction = 1;
  g.center = center_;
  return g;
}

}  // namespace engine
