/*
 * Builds vertex arrays and buffers for engine meshes on first use and hands out the same ones
 * afterwards. Built-in shapes are shared by a key made of their kind and dimensions, while custom
 * meshes are cached by address. An address can be reused after a mesh dies, so each such entry
 * also holds an owner whose expiry is checked before the entry is trusted. collect() drops the
 * expired entries.
 */
#include "render/gpu_mesh_cache.hpp"

#include "render/draw_item.hpp"
#include "render/scene_shaders.hpp"

#include <fmt/format.h>

namespace render {
namespace {

// Meshes with the same shape and dimensions get the same text and so share one upload. Custom
// meshes have no key; get() handles them before asking for one.
std::string shared_key(const engine::Mesh& m) {
  switch (m.shape()) {
    case engine::MeshShape::Named: return "named";
    case engine::MeshShape::Box: return fmt::format("box {} {} {}", m.size().x, m.size().y, m.size().z);
    case engine::MeshShape::Sphere: return fmt::format("sphere {}", m.radius());
    case engine::MeshShape::Capsule: return fmt::format("capsule {} {}", m.radius(), m.height());
    case engine::MeshShape::Cylinder: return fmt::format("cylinder {} {}", m.radius(), m.height());
    case engine::MeshShape::Plane: return fmt::format("plane {} {}", m.size().x, m.size().y);
    case engine::MeshShape::Quad: return fmt::format("quad {} {}", m.size().x, m.size().y);
    case engine::MeshShape::Custom: break;
  }
  return {};
}

}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [key, mesh] : shared_) release(mesh);
  for (auto& [key, custom] : custom_) release(custom.gpu);
}

GpuMesh GpuMeshCache::upload(const MeshData& data) const {
  GpuMesh g;
  g.min = data.min;
  g.max = data.max;
  g.index_count = static_cast<GLsizei>(data.indices.size());
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  // The index buffer binding belongs to the vertex array, so it is made while that array is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  if (instance_buffer_) {
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    for (GLuint a = kColor; a <= kRow2; ++a) {
      glEnableVertexAttribArray(a);
      // A divisor of 1 advances these attributes once per instance instead of once per vertex.
      glVertexAttribDivisor(a, 1);
    }
    point_instances_at(g, 0);
  }
  glBindVertexArray(0);
  return g;
}

// Moves the instance attributes to start at instance `first`, so a batch can begin anywhere in the
// buffer. For first = 10 the base is ten InstanceData records, and each following attribute lies
// one vec4 further, so the attribute numbers and the fields must keep the same order.
void GpuMeshCache::point_instances_at(const GpuMesh&, GLuint first) const {
  // Expects the mesh's vertex array and the instance buffer bound.
  const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
  const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
  for (GLuint a = kColor; a <= kRow2; ++a)
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + static_cast<std::size_t>(a - kColor) * sizeof(glm::vec4)));
}

const GpuMesh& GpuMeshCache::unit_box() {
  auto found = shared_.find("unit box");
  if (found == shared_.end()) found = shared_.emplace("unit box", upload(build_mesh_data(engine::Mesh::box(glm::vec3(1.0f))))).first;
  return found->second;
}

// A radius of 0.5 gives a diameter of 1, matching the edge of the unit box.
const GpuMesh& GpuMeshCache::unit_sphere() {
  auto found = shared_.find("unit sphere");
  if (found == shared_.end()) found = shared_.emplace("unit sphere", upload(build_mesh_data(engine::Mesh::sphere(0.5f)))).first;
  return found->second;
}

void GpuMeshCache::release(GpuMesh& g) {
  if (g.ibo) glDeleteBuffers(1, &g.ibo);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  // Clearing the handles makes a second release of the same mesh do nothing.
  g = GpuMesh{};
}

// Finds or creates the GPU copy of a mesh, which must not be null. A hit returns the buffers as
// first uploaded and does not look at the mesh's vertices again.
const GpuMesh& GpuMeshCache::get(const engine::MeshRef& mesh) {
  if (mesh->shape() != engine::MeshShape::Custom) {
    // This shortcut by address saves formatting the key on each call. An expired owner means the
    // address may now belong to a different shape, so the key is worked out afresh.
    if (auto it = seen_.find(mesh.get()); it != seen_.end() && !it->second.owner.expired()) return *it->second.gpu;
    std::string key = shared_key(*mesh);
    auto found = shared_.find(key);
    if (found == shared_.end()) found = shared_.emplace(std::move(key), upload(build_mesh_data(*mesh))).first;
    // This keeps a pointer into shared_, so entries there must stay at their address; collect()
    // leaves them alone.
    seen_[mesh.get()] = {mesh, &found->second};
    return found->second;
  }
  if (auto it = custom_.find(mesh.get()); it != custom_.end()) {
    if (!it->second.owner.expired()) return it->second.gpu;
    release(it->second.gpu);  // the address was reused by a new mesh
    custom_.erase(it);
  }
  // Uploading leaves no vertex array bound, so a caller has to bind the mesh after this call, not
  // before.
  Custom c{mesh, upload(build_mesh_data(*mesh))};
  return custom_.emplace(mesh.get(), std::move(c)).first->second.gpu;
}

// Drops entries whose mesh is gone. Those in seen_ only point at shared buffers and are simply
// erased, while custom ones own their GL objects and must release them first.
void GpuMeshCache::collect() {
  std::erase_if(seen_, [](const auto& entry) { return entry.second.owner.expired(); });
  for (auto it = custom_.begin(); it != custom_.end();) {
    if (it->second.owner.expired()) {
      release(it->second.gpu);
      it = custom_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace render
