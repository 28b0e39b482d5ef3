#pragma once
// A capsule collider: a cylinder with half-sphere ends along one local axis. `height` is measured
// end to end; a height below twice the radius makes it a sphere.
#include "engine/physics/collider.hpp"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  enum Direction { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

  explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int direction = kAxisY,
                           const glm::vec3& center = glm::vec3(0.0f));

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  int direction() const { return direction_; }
  /// 0 X, 1 Y, 2 Z; anything else is logged and ignored.
  void set_direction(int direction);
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);

  ColliderGeometry geometry() const override;

 private:
  float radius_;
  float height_;
  int direction_;
  glm::vec3 center_;
};

}  // namespace engine
