#pragma once
// The level's unmoving geometry merged into a few large buffers: one per kind of surface (layer,
// lit or unlit, pattern, culled or two-sided, casting shadows or not), each cut into square cells
// of the ground so that what is out of view is left out, drawn with one call per buffer.
//
// The scene does not say what is static; the renderer offers every drawable that has nothing to
// move it (no body, no animator above it), and one joins a batch after it has stayed exactly as it
// was for a few frames. A member that then moves, changes its material or mesh, or stops being
// drawn leaves (and never joins again if it moved), and the batches are rebuilt without it.
#include "engine/object.hpp"
#include "engine/renderables/material.hpp"
#include "engine/renderables/mesh.hpp"
#include "render/draw_item.hpp"
#include "render/render_counters.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace render {

class StaticBatches {
 public:
  /// Frames a drawable must stay unchanged before it is merged.
  static constexpr int kSettleFrames = 20;
  /// The side of a cell of the ground, metres.
  static constexpr float kCellSize = 32.0f;

  struct Offer {
    engine::ObjectId id = 0;
    glm::mat4 world{1.0f};
    glm::vec3 world_scale{1.0f};
    engine::MeshRef mesh;
    engine::MaterialRef material;
    const MaterialLook* look = nullptr;
    int layer = 0;
    bool cast_shadows = true;
  };

  struct Key {
    int layer = 0;
    bool unlit = false;
    GLuint pattern = 0;
    bool cull = true;
    bool cast_shadows = true;
    auto operator<=>(const Key&) const = default;
  };

  struct Chunk {
    GLsizei first = 0;  // index into the batch's indices
    GLsizei count = 0;
    glm::vec3 min{0.0f}, max{0.0f};
  };

  struct Batch {
    Key key;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<Chunk> chunks;
    int members = 0;
  };

  /// The visible part of one batch: its chunks, nearest first.
  struct Visible {
    const Batch* batch = nullptr;
    std::vector<GLsizei> counts;
    std::vector<const void*> offsets;
    float nearest = 0.0f;
    int objects = 0;
    std::int64_t triangles = 0;
  };

  StaticBatches() = default;
  ~StaticBatches();
  StaticBatches(const StaticBatches&) = delete;
  StaticBatches& operator=(const StaticBatches&) = delete;

  /// Whether `offer` fits a batch at all (closed or flat solids of an opaque, steady material).
  static bool accepts(const MaterialLook& look);
  /// Called each frame for every static-looking drawable; answers whether a batch draws it this
  /// frame (otherwise the caller draws it on its own).
  bool offer(const Offer& offer);
  /// After the frame's offers: lets go of what was not offered and rebuilds what changed.
  /// Answers whether anything was rebuilt.
  bool end_frame(RenderCounters& counters);

  /// The chunks of the batches of the layers in `mask` that meet the frustum `planes` within
  /// `reach` of `eye`; only shadow casters when `casters_only`.
  std::vector<Visible> visible(const std::array<glm::vec4, 6>& planes, const glm::vec3& eye, float reach, int mask,
                               bool casters_only) const;
  /// Draws `v` with the program bound; counts the call.
  static void draw(const Visible& v, RenderCounters& counters);

  const std::vector<Batch>& batches() const { return batches_; }
  /// Changes with every rebuild.
  std::uint64_t revision() const { return revision_; }
  std::size_t member_count() const;

 private:
  struct Tracked {
    Offer offer;
    int stable_frames = 0;
    bool member = false;
    bool restless = false;
    bool seen = false;
  };
  void rebuild(RenderCounters& counters);
  void release();

  std::unordered_map<engine::ObjectId, Tracked> tracked_;
  std::vector<Batch> batches_;
  std::uint64_t revision_ = 0;
  bool dirty_ = false;
};

/// The six planes (inward normals, normalised) of the frustum of `view_proj`.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& view_proj);
bool sphere_in_frustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& center, float radius);
bool box_in_frustum(const std::array<glm::vec4, 6>& planes, const glm::vec3& min, const glm::vec3& max);

}  // namespace render
