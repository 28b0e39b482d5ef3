#pragma once
// Triangles on the CPU for the engine's mesh descriptors: the simple solids are built here with
// low-poly proportions, custom meshes are taken as given (with flat normals when they have none).
//
// Winding: every triangle's cross((b - a), (c - a)) points out of the solid, in the engine's
// (left-handed) world; after the cameras' mirror into OpenGL eye space that is clockwise on
// screen, so the renderer culls with glFrontFace(GL_CW).
#include "engine/renderables/mesh.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace render {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  /// The local box around the vertices.
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 center() const { return (min + max) * 0.5f; }
  std::size_t triangle_count() const { return indices.size() / 3; }
};

/// The triangles of `mesh`. A named mesh (whose shape only the content would know) becomes a unit
/// box so that it is at least seen.
MeshData build_mesh_data(const engine::Mesh& mesh);

/// Sides around a sphere, cylinder or capsule.
inline constexpr int kRoundSegments = 16;

}  // namespace render
