#pragma once
// The frame's list of what to draw, gathered from the engine's registry of drawables and lights:
// the sun and the lamps, the characters bent into their poses, each moving object as an item
// with its instance record, and every unmoving one offered to the merged level geometry (which
// draws it once it has settled).
#include "render/character_pose.hpp"
#include "render/draw_item.hpp"
#include "render/frame_view.hpp"
#include "render/gpu_mesh_cache.hpp"
#include "render/material_cache.hpp"
#include "render/static_batches.hpp"

#include <glm/glm.hpp>

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace render {

struct PointLight {
  glm::vec3 position{0.0f};
  float range = 1.0f;
  glm::vec3 color{0.0f};
};

class DrawList {
 public:
  DrawList(GpuMeshCache& meshes, MaterialCache& materials, StaticBatches& statics)
      : meshes_(meshes), materials_(materials), statics_(statics) {}

  /// Gathers the frame; `dt` is its real time (for blending the poses).
  void gather(engine::Engine& engine, const FrameView& view, float dt);

  std::vector<DrawItem>& items() { return items_; }
  const std::vector<PointLight>& lights() const { return lights_; }
  bool has_sun() const { return has_sun_; }
  const glm::vec3& sun_direction() const { return sun_direction_; }
  const glm::vec3& sun_color() const { return sun_color_; }

 private:
  glm::mat4 world_matrix(const engine::Entity& object) const;
  bool posed(const engine::Entity& object) const;
  void add_item(const engine::Entity& object, const engine::MeshRef& mesh, const MaterialLook& look, const glm::mat4& model,
                const FrameView& view, bool cast_shadows, float outline_width, const glm::vec4& outline_color);

  GpuMeshCache& meshes_;
  MaterialCache& materials_;
  StaticBatches& statics_;
  CharacterPoser poser_;
  std::unordered_map<const engine::Entity*, glm::mat4> pose_deltas_;
  std::unordered_set<const engine::Entity*> posed_models_;
  std::vector<DrawItem> items_;
  std::vector<PointLight> lights_;
  bool has_sun_ = false;
  glm::vec3 sun_direction_{0.3f, -0.8f, 0.4f};
  glm::vec3 sun_color_{1.0f};
};

}  // namespace render
