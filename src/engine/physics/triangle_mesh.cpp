/*
 * Checks a triangle mesh and reports the first problem found, running the cheap count checks
 * before walking the indices and vertices.
 */
#include "engine/physics/triangle_mesh.hpp"

#include <fmt/format.h>

#include <climits>
#include <cmath>

namespace engine {

std::string TriangleMesh::validate() const {
  if (indices.empty()) return "it has no triangles";
  if (indices.size() % 3 != 0) return fmt::format("it has {} indices, not a multiple of three", indices.size());
  if (vertices.size() > static_cast<std::size_t>(INT_MAX) || indices.size() > static_cast<std::size_t>(INT_MAX))
    return "it has too many vertices or indices";
  // Indices are unsigned, so one upper bound is enough: with 3 vertices, 0 to 2 pass and 3 is
  // refused.
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] >= vertices.size())
      return fmt::format("index {} refers to vertex {} of {}", i, indices[i], vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return fmt::format("vertex {} is not a finite point", i);
  }
  return {};
}

}  // namespace engine
