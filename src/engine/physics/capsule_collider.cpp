/*
 * Stores a capsule's dimensions and axis, reports accepted changes through geometry_changed(), and
 * describes the shape as a ColliderGeometry on request.
 */
#include "engine/physics/capsule_collider.hpp"

#include "engine/log.hpp"

namespace engine {

// direction_ starts at Y because set_direction() returns without assigning when the argument is
// out of range; a direction of 5 is logged and leaves an upright capsule.
CapsuleCollider::CapsuleCollider(float radius, float height, int direction, const glm::vec3& center)
    : radius_(radius), height_(height), direction_(kAxisY), center_(center) {
  set_direction(direction);
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  geometry_changed();
}

void CapsuleCollider::set_height(float height) {
  height_ = height;
  geometry_changed();
}

void CapsuleCollider::set_direction(int direction) {
  if (direction < kAxisX || direction > kAxisZ) {
    log::error("physics: capsule direction {} ignored: it must be 0 (X), 1 (Y) or 2 (Z)", direction);
    return;
  }
  direction_ = direction;
  geometry_changed();
}

void CapsuleCollider::set_center(const glm::vec3& center) {
  center_ = center;
  geometry_changed();
}

ColliderGeometry CapsuleCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  g.height = height_;
  g.direction = direction_;
  g.center = center_;
  return g;
}

}  // namespace engine
