#pragma once
// A sphere collider; under a non-uniform scale the radius grows with the largest axis.
#include "engine/physics/collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f));

  float radius() const { return radius_; }
  void set_radius(float radius);
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);

  ColliderGeometry geometry() const override;

 private:
  float radius_;
  glm::vec3 center_;
};

}  // namespace engine
