#pragma once
// The vertex buffers of the meshes the scene draws. Simple solids are shared by shape and size;
// custom meshes are kept while the game still holds them. Every mesh's vertex array also reads
// the frame's instance buffer (attributes 3 to 8, one record per instance), so any mesh can be
// drawn many times in one call.
#include "engine/renderables/mesh.hpp"
#include "render/mesh_data.hpp"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace render {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei index_count = 0;
  glm::vec3 min{0.0f}, max{0.0f};
  glm::vec3 center() const { return (min + max) * 0.5f; }
  float radius() const { return glm::length(max - min) * 0.5f; }
};

class GpuMeshCache {
 public:
  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  /// The buffer the vertex arrays read their instances from; set before the first `get`.
  void set_instance_buffer(GLuint buffer) { instance_buffer_ = buffer; }
  /// The buffers for `mesh`, built on first use.
  const GpuMesh& get(const engine::MeshRef& mesh);
  /// A box of edge 1 and a sphere of radius 0.5 about the origin: every box and sphere of the
  /// scene is one of these scaled, so that they share their draws.
  const GpuMesh& unit_box();
  const GpuMesh& unit_sphere();
  /// Points the instance attributes of `mesh`'s vertex array at record `first` of the instance
  /// buffer (for drivers that cannot start a draw at a given instance).
  void point_instances_at(const GpuMesh& mesh, GLuint first) const;
  /// Frees the buffers of custom meshes nobody holds any more.
  void collect();
  std::size_t size() const { return shared_.size() + custom_.size(); }

 private:
  GpuMesh upload(const MeshData& data) const;
  static void release(GpuMesh& mesh);

  GLuint instance_buffer_ = 0;

  std::unordered_map<std::string, GpuMesh> shared_;
  // Which shared buffers a descriptor uses, so a frame does not rebuild the key of every mesh.
  struct Seen {
    std::weak_ptr<const engine::Mesh> owner;
    const GpuMesh* gpu = nullptr;
  };
  std::unordered_map<const engine::Mesh*, Seen> seen_;
  struct Custom {
    std::weak_ptr<const engine::Mesh> owner;
    GpuMesh gpu;
  };
  std::unordered_map<const engine::Mesh*, Custom> custom_;
};

}  // namespace render
