#pragma once
// The input of a navigation mesh build: world-space triangles, each either walkable ground (its
// slope decides) or an obstacle that blocks walking and is never walked on.
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle
  std::vector<std::uint8_t> walkable;  ///< one per triangle: 1 ground, 0 obstacle
  /// When set, only this horizontal rectangle (x, z of its corners) is meshed; triangles reaching
  /// beyond it are cut at its edges.
  std::optional<glm::vec2> area_min, area_max;

  std::size_t triangle_count() const { return indices.size() / 3; }

  void add_triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool is_walkable) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c});
    indices.insert(indices.end(), {base, base + 1, base + 2});
    walkable.push_back(is_walkable ? 1 : 0);
  }
};

}  // namespace engine
