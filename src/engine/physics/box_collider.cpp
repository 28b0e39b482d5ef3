/*
 * Stores a box's size and centre, reports each change through geometry_changed(), and describes
 * the box to the physics code as a ColliderGeometry built afresh on request.
 */
#include "engine/physics/box_collider.hpp"

namespace engine {

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center) : size_(size), center_(center) {}

void BoxCollider::set_size(const glm::vec3& size) {
  size_ = size;
  geometry_changed();
}

void BoxCollider::set_center(const glm::vec3& center) {
  center_ = center;
  geometry_changed();
}

ColliderGeometry BoxCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.size = size_;
  g.center = center_;
  return g;
}

}  // namespace engine
