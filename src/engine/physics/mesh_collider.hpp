#pragma once
// A triangle-mesh collider for level geometry. It never moves physically: on a body's object it
// follows the body but takes no part in its dynamics. Rays hit both faces of each triangle.
// A mesh that fails TriangleMesh::validate() is logged and the collider stays out of the world.
#include "engine/physics/collider.hpp"

#include <memory>

namespace engine {

class MeshCollider final : public Collider {
 public:
  MeshCollider() = default;
  explicit MeshCollider(std::shared_ptr<const TriangleMesh> mesh);
  MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);

  const std::shared_ptr<const TriangleMesh>& mesh() const { return mesh_; }
  void set_mesh(std::shared_ptr<const TriangleMesh> mesh);

  ColliderGeometry geometry() const override;

 private:
  std::shared_ptr<const TriangleMesh> mesh_;
};

}  // namespace engine
