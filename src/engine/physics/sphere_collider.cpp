/*
 * Keeps a sphere's radius and centre as given, unchecked, and describes them as collider geometry.
 */
#include "engine/physics/sphere_collider.hpp"

namespace engine {

SphereCollider::SphereCollider(float radius, const glm::vec3& center) : radius_(radius), center_(center) {}

// The value is stored before geometry_changed(), so a geometry() call made in response sees it.
void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  geometry_changed();
}

void SphereCollider::set_center(const glm::vec3& center) {
  center_ = center;
  geometry_changed();
}

ColliderGeometry SphereCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.radius = radius_;
  g.center = center_;
  return g;
}

}  // namespace engine
