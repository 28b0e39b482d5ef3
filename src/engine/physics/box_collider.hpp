#pragma once
// A box collider: `size` is the full edge lengths, `center` the box centre in the object's space.
#include "engine/physics/collider.hpp"

namespace engine {

class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f));

  const glm::vec3& size() const { return size_; }
  void set_size(const glm::vec3& size);
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);

  ColliderGeometry geometry() const override;

 private:
  glm::vec3 size_;
  glm::vec3 center_;
};

}  // namespace engine
