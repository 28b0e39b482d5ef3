#pragma once
// The shape a renderer draws: a mesh of the content by name, a simple solid that the client
// builds (box, sphere, capsule, cylinder, plane, quad), or vertices given by the game.
// Dimensions are local units; solids are centred on the object, capsules and cylinders stand on
// +Y, planes and quads face +Y and -Z respectively.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class MeshShape { Named, Box, Sphere, Capsule, Cylinder, Plane, Quad, Custom };

class Mesh {
 public:
  struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
  };

  static Mesh named(std::string name);
  static Mesh box(glm::vec3 size = glm::vec3(1.0f));
  static Mesh sphere(float radius = 0.5f);
  static Mesh capsule(float radius = 0.5f, float height = 2.0f);
  static Mesh cylinder(float radius = 0.5f, float height = 2.0f);
  static Mesh plane(glm::vec2 size = glm::vec2(10.0f));
  static Mesh quad(glm::vec2 size = glm::vec2(1.0f));
  /// Triangles over `vertices`. Answers nothing (and logs why) when an index is out of range,
  /// the index count is not a multiple of 3, a value is not a number, or normals/uvs are given
  /// but not one per vertex.
  static std::optional<Mesh> custom(std::string name, std::vector<glm::vec3> vertices,
                                    std::vector<std::uint32_t> indices, std::vector<glm::vec3> normals = {},
                                    std::vector<glm::vec2> uvs = {});

  MeshShape shape() const { return shape_; }
  const std::string& name() const { return name_; }
  /// Box size, or plane/quad size in x and y.
  glm::vec3 size() const { return size_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

  /// Local bounding box (empty at the origin for a named mesh, whose size only the content knows).
  Bounds local_bounds() const;

 private:
  Mesh(MeshShape shape, std::string name) : shape_(shape), name_(std::move(name)) {}

  MeshShape shape_;
  std::string name_;
  glm::vec3 size_{0.0f};
  float radius_ = 0.0f;
  float height_ = 0.0f;
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<std::uint32_t> indices_;
};

/// Meshes are shared by the renderers that draw them.
using MeshRef = std::shared_ptr<const Mesh>;

}  // namespace engine
