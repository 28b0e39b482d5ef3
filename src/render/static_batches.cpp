/*
 * Watches the drawables offered each frame, merges those that have stayed unchanged into
 * world-space vertex and index buffers, and picks the parts of them a view can see. A frame runs
 * offer() for each drawable and then end_frame(), which drops what was not offered and rebuilds if
 * anything set dirty_. A rebuild throws away all batches and makes them anew from the tracked
 * offers. visible() then culls the chunks and draw() submits them. Results of visible() point into
 * the batches, so they must not be kept across a rebuild.
 */
#include "render/static_batches.hpp"

#include "render/mesh_data.hpp"
#include "render/scene_shaders.hpp"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

namespace render {
namespace {

struct StaticVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color;
  glm::vec4 surface;
  glm::vec4 extra;
};

bool same_offer(const StaticBatches::Offer& a, const StaticBatches::Offer& b) {
  // Matrices are compared exactly, so even the smallest movement counts as a change.
  return a.world == b.world && a.mesh == b.mesh && a.material == b.material && a.look == b.look &&
         a.layer == b.layer && a.cast_shadows == b.cast_shadows &&
         (!a.material || !b.material || a.material->revision() == b.material->revision());
}

bool closed_solid(const engine::Mesh& mesh) {
  // The answer becomes the key's cull flag: quads, planes and custom meshes may be seen from
  // behind, so they go into batches apart from the closed shapes.
  const auto s = mesh.shape();
  return s != engine::MeshShape::Custom && s != engine::MeshShape::Quad && s != engine::MeshShape::Plane;
}

// The pattern's coordinates of a point of a box-like mesh, as the surface program makes them for
// a moving object: the two axes across the face, in metres of the scaled object.
glm::vec2 box_uv(const glm::vec3& local, const glm::vec3& normal, const glm::vec3& scale) {
  // The largest component of the normal picks the face, with ties going to y, then x. A top face
  // (0, 1, 0) with the local point (0.5, 0.5, 0.5) and scale (4, 1, 2) gives (2, 1), so a
  // stretched box repeats its pattern instead of stretching it.
  const glm::vec3 p = local * scale;
  const glm::vec3 an = glm::abs(normal);
  if (an.y >= an.x && an.y >= an.z) return {p.x, p.z};
  if (an.x >= an.z) return {p.z, p.y};
  return {p.x, p.y};
}

std::pair<int, int> cell_of(const glm::vec3& p) {
  // Floor, not a plain cast, which would round toward zero and make the cells at the origin double
  // width: x = -5 belongs to cell -1, not 0.
  return {static_cast<int>(std::floor(p.x / StaticBatches::kCellSize)),
          static_cast<int>(std::floor(p.z / StaticBatches::kCellSize))};
}

}  // namespace

std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  std::array<glm::vec4, 6> p;
  // glm stores columns, so each row is gathered across the four of them. A point is inside when -w
  // <= x, y, z <= w in clip space, and each of these six conditions is a sum or difference of the
  // last row and another one.
  const glm::vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]};
  const glm::vec4 r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  const glm::vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]};
  const glm::vec4 r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  p[0] = r3 + r0;
  p[1] = r3 - r0;
  p[2] = r3 + r1;
  p[3] = r3 - r1;
  p[4] = r3 + r2;
  p[5] = r3 - r2;
  for (auto& plane : p) {
    // With unit normals the plane equation gives a distance in world units, which
    // sphere_in_frustum needs to compare it with a radius.
    const float len = glm::length(glm::vec3(plane));
    if (len > 0.0f) plane /= len;
  }
  return p;
}

bool sphere_in_frustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
  for (const auto& p : planes)
    if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
  return true;
}

bool box_in_frustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& lo, const glm::vec3& hi) {
  for (const auto& p : planes) {
    // The corner farthest along the plane's normal.
    const glm::vec3 v{p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y, p.z >= 0.0f ? hi.z : lo.z};
    // If even this corner is behind the plane, the whole box is. The test errs toward keeping: a
    // box outside near a frustum corner can pass when no single plane has it entirely behind.
    if (glm::dot(glm::vec3(p), v) + p.w < 0.0f) return false;
  }
  return true;
}

StaticBatches::~StaticBatches() { release(); }

// Frees the GL objects only. The tracked drawables stay, as rebuild() calls this just before it
// reads them.
void StaticBatches::release() {
  for (Batch& b : batches_) {
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ibo) glDeleteBuffers(1, &b.ibo);
  }
  batches_.clear();
}

bool StaticBatches::accepts(const MaterialLook& look) {
  // Merged vertices carry a fixed fade of 0 and are drawn along with their whole batch, so looks
  // that fade or need a pass of their own have to stay out.
  return !look.transparent && !look.decal && !look.has_fade && look.outline_width <= 0.0f && !look.outline_pass;
}

bool StaticBatches::offer(const Offer& offer) {
  auto [it, added] = tracked_.try_emplace(offer.id);
  Tracked& t = it->second;
  t.seen = true;
  // The first sighting only records the offer. With 20 settle frames, a drawable first offered in
  // frame 1 and unchanged since reaches the count in frame 21, is merged by that frame's
  // end_frame() and is reported as batched from frame 22.
  if (added) {
    t.offer = offer;
    return false;
  }
  if (same_offer(t.offer, offer)) {
    if (t.stable_frames < kSettleFrames) ++t.stable_frames;
    return t.member;
  }
  // It changed: out of its batch, and once it has moved as a member it stays out.
  if (t.member) {
    t.member = false;
    t.restless = true;
    // The merged buffers still contain the old vertices, so end_frame() has to rebuild them
    // without this drawable.
    dirty_ = true;
  }
  // Moving before it has settled is not held against a drawable: one that moves after 5 still
  // frames just starts counting again.
  if (t.offer.world != offer.world) t.restless = t.restless || t.stable_frames >= kSettleFrames;
  t.offer = offer;
  t.stable_frames = 0;
  return false;
}

bool StaticBatches::end_frame(RenderCounters& counters) {
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    Tracked& t = it->second;
    // An erased entry loses its restless mark too, so a drawable that comes back later is treated
    // as new.
    if (!t.seen) {
      if (t.member) dirty_ = true;
      it = tracked_.erase(it);
      continue;
    }
    // Cleared for the next frame, which is why this must run once per frame and after all the
    // offers; a second run would drop everything.
    t.seen = false;
    if (!t.member && !t.restless && t.stable_frames >= kSettleFrames) dirty_ = true;
    ++it;
  }
  if (!dirty_) return false;
  rebuild(counters);
  return true;
}

std::size_t StaticBatches::member_count() const {
  std::size_t n = 0;
  for (const auto& [id, t] : tracked_) n += t.member ? 1 : 0;
  return n;
}

void StaticBatches::rebuild(RenderCounters& counters) {
  dirty_ = false;
  ++revision_;
  release();
  // Members by batch, then by cell of the ground.
  std::map<Key, std::map<std::pair<int, int>, std::vector<Tracked*>>> groups;
  for (auto& [id, t] : tracked_) {
    // Takes the present members and the newly settled ones.
    if (!t.member && !(t.stable_frames >= kSettleFrames && !t.restless)) continue;
    if (!t.offer.mesh || !t.offer.look) continue;
    t.member = true;
    const MaterialLook& look = *t.offer.look;
    // The key holds what has to be the same for one draw call. Colour, emission, roughness and
    // metallic are written into the vertices, so different materials can share a batch.
    const Key key{t.offer.layer, look.unlit, look.pattern, closed_solid(*t.offer.mesh), t.offer.cast_shadows};
    // An object goes whole into the cell of its origin, even if it reaches over the border.
    // Culling stays right because the chunk's box is taken from the vertices.
    groups[key][cell_of(glm::vec3(t.offer.world[3]))].push_back(&t);
  }
  for (auto& [key, cells] : groups) {
    Batch batch;
    batch.key = key;
    std::vector<StaticVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (auto& [cell, members] : cells) {
      Chunk chunk;
      chunk.first = static_cast<GLsizei>(indices.size());
      bool first_vertex = true;
      for (Tracked* t : members) {
        const Offer& o = t->offer;
        const MaterialLook& look = *o.look;
        const MeshData data = build_mesh_data(*o.mesh);
        // The inverse transpose keeps normals perpendicular to their faces under uneven scale.
        const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(o.world));
        const bool quad_uv = o.mesh->shape() == engine::MeshShape::Quad;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vertex& v : data.vertices) {
          StaticVertex s;
          s.position = glm::vec3(o.world * glm::vec4(v.position, 1.0f));
          const glm::vec3 n = normal_matrix * v.normal;
          s.normal = glm::length(n) > 0.0f ? glm::normalize(n) : v.normal;
          s.uv = quad_uv ? v.uv : box_uv(v.position, v.normal, o.world_scale) * look.pattern_scale;
          s.color = look.color;
          s.surface = glm::vec4(look.emission, look.roughness);
          // The pattern scale slot is 1 because box_uv's coordinates were already multiplied by it
          // above.
          s.extra = glm::vec4(look.metallic, 1.0f, 1.0f, 0.0f);
          // The box starts from a real vertex; starting from the default zeros would stretch it to
          // the world's origin.
          if (first_vertex) chunk.min = chunk.max = s.position;
          first_vertex = false;
          chunk.min = glm::min(chunk.min, s.position);
          chunk.max = glm::max(chunk.max, s.position);
          vertices.push_back(s);
        }
        // Mesh indices count from 0, so they are shifted past the vertices already there: after 24
        // vertices, index 3 becomes 27.
        for (std::uint32_t i : data.indices) indices.push_back(base + i);
        ++batch.members;
      }
      chunk.count = static_cast<GLsizei>(indices.size()) - chunk.first;
      if (chunk.count > 0) batch.chunks.push_back(chunk);
    }
    if (indices.empty()) continue;
    glGenVertexArrays(1, &batch.vao);
    glGenBuffers(1, &batch.vbo);
    glGenBuffers(1, &batch.ibo);
    glBindVertexArray(batch.vao);
    glBindBuffer(GL_ARRAY_BUFFER, batch.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(StaticVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // The vertex array remembers this binding, so it must be made while the array is bound and not
    // undone before it is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, batch.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    counters.buffer_uploads += 2;
    const auto stride = static_cast<GLsizei>(sizeof(StaticVertex));
    const auto attribute = [&](GLuint slot, int size, std::size_t offset) {
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(kPosition, 3, offsetof(StaticVertex, position));
    attribute(kNormal, 3, offsetof(StaticVertex, normal));
    attribute(kUv, 2, offsetof(StaticVertex, uv));
    attribute(kColor, 4, offsetof(StaticVertex, color));
    attribute(kSurface, 4, offsetof(StaticVertex, surface));
    attribute(kExtra, 4, offsetof(StaticVertex, extra));
    // The model rows stay off: the vertices are in world space, and the rows read the identity
    // the renderer leaves in the generic attributes.
    glBindVertexArray(0);
    batches_.push_back(std::move(batch));
  }
}

std::vector<StaticBatches::Visible> StaticBatches::visible(const std::array<glm::vec4, 6>& planes, const glm::vec3& eye,
                                                           float reach, int mask, bool casters_only) const {
  std::vector<Visible> out;
  struct Seen {
    float distance;
    const Chunk* chunk;
  };
  std::vector<Seen> seen;
  for (const Batch& b : batches_) {
    // The layer is a bit number in a 32-bit mask, so the range is checked before the shift.
    if (b.key.layer < 0 || b.key.layer >= 32 || (mask & (1 << b.key.layer)) == 0) continue;
    if (casters_only && (!b.key.cast_shadows || b.key.unlit)) continue;
    seen.clear();
    for (const Chunk& c : b.chunks) {
      // The closest point of the box to the eye; inside the box that is the eye itself, at
      // distance 0.
      const glm::vec3 nearest = glm::clamp(eye, c.min, c.max);
      const float d = glm::distance(nearest, eye);
      if (d > reach || !box_in_frustum(planes, c.min, c.max)) continue;
      seen.push_back({d, &c});
    }
    if (seen.empty()) continue;
    std::sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
    Visible v;
    v.batch = &b;
    v.nearest = seen.front().distance;
    for (const Seen& s : seen) {
      v.counts.push_back(s.chunk->count);
      // GL wants the offset in bytes: a chunk starting at index 36 lies at byte 144.
      v.offsets.push_back(reinterpret_cast<const void*>(static_cast<std::size_t>(s.chunk->first) * sizeof(std::uint32_t)));
      v.triangles += s.chunk->count / 3;
    }
    // An estimate for the statistics that assumes evenly filled chunks: 10 members in 4 chunks
    // with 2 of them visible count as 5.
    v.objects = b.members * static_cast<int>(seen.size()) / std::max<int>(1, static_cast<int>(b.chunks.size()));
    out.push_back(std::move(v));
  }
  std::sort(out.begin(), out.end(), [](const Visible& a, const Visible& b) { return a.nearest < b.nearest; });
  return out;
}

void StaticBatches::draw(const Visible& v, RenderCounters& counters) {
  // Binds nothing itself, so the batch's vertex array must be bound as well as the program.
  // However many chunks are in `v`, this counts as one call.
  glMultiDrawElements(GL_TRIANGLES, v.counts.data(), GL_UNSIGNED_INT, v.offsets.data(), static_cast<GLsizei>(v.counts.size()));
  ++counters.draw_calls;
  counters.triangles += v.triangles;
}

}  // namespace render
