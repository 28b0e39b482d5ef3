/*
 * Holds a shared, immutable triangle mesh and passes the same pointer on as collider geometry, so
 * the triangles are not copied.
 */
#include "engine/physics/mesh_collider.hpp"

namespace engine {

MeshCollider::MeshCollider(std::shared_ptr<const TriangleMesh> mesh) : mesh_(std::move(mesh)) {}

MeshCollider::MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices)
    : mesh_(std::make_shared<const TriangleMesh>(TriangleMesh{std::move(vertices), std::move(indices)})) {}

// The mesh is stored before geometry_changed(), so a geometry() call made in response already
// gives the new one.
void MeshCollider::set_mesh(std::shared_ptr<const TriangleMesh> mesh) {
  mesh_ = std::move(mesh);
  geometry_changed();
}

ColliderGeometry MeshCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Mesh;
  g.mesh = mesh_;
  return g;
}

}  // namespace engine
