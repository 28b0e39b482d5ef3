/*
 * Builds mesh descriptions through factory functions, the private constructor leaving no other way
 * to create one from scratch. The simple solids store only their dimensions and replace a bad one
 * by a default with a logged error, while custom() refuses bad geometry altogether. local_bounds()
 * then reads whichever fields the shape uses.
 */
#include "engine/renderables/mesh.hpp"

#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Zero is accepted, so a flat or empty solid is possible; negative, infinite and NaN values give
// the fallback.
float positive(float value, float fallback, const char* what) {
  if (std::isfinite(value) && value >= 0.0f) return value;
  log::error("mesh: {} {} must be a number of at least 0; using {}", what, value, fallback);
  return fallback;
}

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

Mesh Mesh::named(std::string name) { return Mesh(MeshShape::Named, std::move(name)); }

Mesh Mesh::box(glm::vec3 size) {
  Mesh m(MeshShape::Box, "Cube");
  m.size_ = {positive(size.x, 1.0f, "box width"), positive(size.y, 1.0f, "box height"),
             positive(size.z, 1.0f, "box depth")};
  return m;
}

Mesh Mesh::sphere(float radius) {
  Mesh m(MeshShape::Sphere, "Sphere");
  m.radius_ = positive(radius, 0.5f, "sphere radius");
  return m;
}

// Height is the total including the caps: radius 0.5 with height 0.4 is raised to 1.
Mesh Mesh::capsule(float radius, float height) {
  Mesh m(MeshShape::Capsule, "Capsule");
  m.radius_ = positive(radius, 0.5f, "capsule radius");
  // A capsule is never shorter than its two caps.
  m.height_ = std::max(positive(height, 2.0f, "capsule height"), 2.0f * m.radius_);
  return m;
}

Mesh Mesh::cylinder(float radius, float height) {
  Mesh m(MeshShape::Cylinder, "Cylinder");
  m.radius_ = positive(radius, 0.5f, "cylinder radius");
  m.height_ = positive(height, 2.0f, "cylinder height");
  return m;
}

Mesh Mesh::plane(glm::vec2 size) {
  Mesh m(MeshShape::Plane, "Plane");
  // The plane's length is kept in y although it runs along z; local_bounds() swaps it back.
  m.size_ = {positive(size.x, 10.0f, "plane width"), positive(size.y, 10.0f, "plane length"), 0.0f};
  return m;
}

Mesh Mesh::quad(glm::vec2 size) {
  Mesh m(MeshShape::Quad, "Quad");
  m.size_ = {positive(size.x, 1.0f, "quad width"), positive(size.y, 1.0f, "quad height"), 0.0f};
  return m;
}

// Every check runs before anything is moved, so the messages can still use the name and sizes, and
// no half-built mesh gets out.
std::optional<Mesh> Mesh::custom(std::string name, std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices,
                                 std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs) {
  // No indices at all passes, since 0 is a multiple of 3.
  if (indices.size() % 3 != 0) {
    log::error("mesh '{}': {} indices do not make whole triangles", name, indices.size());
    return std::nullopt;
  }
  for (std::uint32_t i : indices) {
    // With 4 vertices the highest valid index is 3.
    if (i >= vertices.size()) {
      log::error("mesh '{}': index {} is past the {} vertices", name, i, vertices.size());
      return std::nullopt;
    }
  }
  if (!std::all_of(vertices.begin(), vertices.end(), finite)) {
    log::error("mesh '{}': a vertex is not a number", name);
    return std::nullopt;
  }
  // Normals may be left out, but when given they must match the vertices one to one; the same
  // holds for texture coordinates below.
  if (!normals.empty() && normals.size() != vertices.size()) {
    log::error("mesh '{}': {} normals for {} vertices", name, normals.size(), vertices.size());
    return std::nullopt;
  }
  if (!uvs.empty() && uvs.size() != vertices.size()) {
    log::error("mesh '{}': {} texture coordinates for {} vertices", name, uvs.size(), vertices.size());
    return std::nullopt;
  }
  Mesh m(MeshShape::Custom, std::move(name));
  m.vertices_ = std::move(vertices);
  m.indices_ = std::move(indices);
  m.normals_ = std::move(normals);
  m.uvs_ = std::move(uvs);
  return m;
}

// The solids are centred, so their boxes run from minus to plus half the size. The default
// capsule, radius 0.5 and height 2, reaches 0.5 in x and z and 1 in y.
Mesh::Bounds Mesh::local_bounds() const {
  switch (shape_) {
    case MeshShape::Named: return {};
    case MeshShape::Box: return {-size_ * 0.5f, size_ * 0.5f};
    case MeshShape::Sphere: return {glm::vec3(-radius_), glm::vec3(radius_)};
    case MeshShape::Capsule:
    case MeshShape::Cylinder: {
      const glm::vec3 e{radius_, height_ * 0.5f, radius_};
      return {-e, e};
    }
    case MeshShape::Plane: {
      // A 10 by 10 plane gives -5 to 5 in x and z, and no thickness in y.
      const glm::vec3 e{size_.x * 0.5f, 0.0f, size_.y * 0.5f};
      return {-e, e};
    }
    case MeshShape::Quad: {
      const glm::vec3 e{size_.x * 0.5f, size_.y * 0.5f, 0.0f};
      return {-e, e};
    }
    case MeshShape::Custom: {
      if (vertices_.empty()) return {};
      // Starting from the first vertex rather than zero keeps the box tight for a mesh that lies
      // away from the origin.
      Bounds b{vertices_.front(), vertices_.front()};
      for (const auto& v : vertices_) {
        b.min = glm::min(b.min, v);
        b.max = glm::max(b.max, v);
      }
      return b;
    }
  }
  return {};
}

}  // namespace engine
