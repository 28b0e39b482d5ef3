#pragma once
// Triangle soup for mesh colliders: positions in the object's local space and three indices per triangle.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;

  /// Empty when the mesh is usable; otherwise why it is not (index out of range, count not a
  /// multiple of three, a vertex that is not finite, no triangles).
  std::string validate() const;
};

}  // namespace engine
