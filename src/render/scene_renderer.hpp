#pragma once
// Draws what the cameras of the scene see: the level's merged geometry and every moving object lit
// by the sun, the lamps and the ambient light with fog toward the far plane, the sun's shadows,
// outlines round targeted figures, the sky where nothing else is, the first-person guns over the
// world, particles as soft billboards and trails as ribbons.
//
// A frame is planned before it is drawn: the objects are gathered from the engine's registry of
// drawables, culled to each view, sorted by program, mesh and distance, and written as instance
// records into one buffer; then each pass draws its runs of instances with one call per run.
//
// It only reads the scene: game code never calls it.
#include "render/draw_list.hpp"
#include "render/draw_item.hpp"
#include "render/effects_renderer.hpp"
#include "render/frame_uniforms.hpp"
#include "render/frame_view.hpp"
#include "render/gl_state.hpp"
#include "render/gpu_mesh_cache.hpp"
#include "render/material_cache.hpp"
#include "render/pattern_textures.hpp"
#include "render/quality_profile.hpp"
#include "render/render_counters.hpp"
#include "render/scene_shaders.hpp"
#include "render/shadow_map.hpp"
#include "render/static_batches.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {
class Camera;
class Engine;
class Entity;
}  // namespace engine

namespace render {

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Builds the programs and the pattern textures; answers false when a program fails.
  bool init();

  /// Which cameras a pass draws: those under the interface, or those drawn over it.
  enum class CameraPass { UnderInterface, OverInterface };

  /// A new frame: the next pass to run gathers the scene again.
  void begin_frame() { gathered_ = false; }
  /// Draws the pass's cameras into the bound framebuffer of `size` pixels, counting into `counters`.
  /// `dt` is the frame's real time (for the pose blending); the scene is gathered once per frame
  /// (from one `begin_frame` to the next), by the first pass to run. Answers whether any camera drew.
  bool render(engine::Engine& engine, const FrameView& view, glm::ivec2 size, const QualityProfile& quality, float dt,
              RenderCounters& counters, CameraPass pass = CameraPass::UnderInterface);
  /// Whether the engine has a live camera for the pass.
  static bool has_cameras(const engine::Engine& engine, CameraPass pass);

  /// Counts the fragments the driver shades (where it can); the count of a frame is ready once
  /// the frame has finished drawing.
  void set_count_fragments(bool on) { count_fragments_ = on && fragment_query_supported_; }
  /// The fragments of the last frame whose count is in (-1 when unknown); with `wait`, the frame
  /// just drawn.
  std::int64_t fragments(bool wait);

  const StaticBatches& static_batches() const { return statics_; }
  /// The pass that smooths the view's edges as it scales it to the window.
  ShaderProgram& edge_smoothing() { return shaders_.edge_smoothing(); }

 private:
  /// A run of instances drawn by one call.
  struct Run {
    const GpuMesh* mesh = nullptr;
    GLuint first = 0;
    GLsizei count = 0;
    SurfaceVariant variant;
    GLuint pattern = 0;
    bool cull = true;
    bool outlined = false;
    bool decal = false;
  };
  /// What one camera draws, planned before anything is drawn.
  struct CameraPlan {
    engine::Camera* camera = nullptr;
    glm::ivec2 origin{0}, extent{1};
    glm::mat4 view{1.0f}, proj{1.0f}, view_proj{1.0f}, gun_proj{1.0f};
    glm::vec3 eye{0.0f};
    int mask = 0;
    int world_block = -1, gun_block = -1;
    std::vector<StaticBatches::Visible> statics;
    std::vector<Run> opaque, transparent, outlines, gun_opaque, gun_transparent, gun_outlines;
  };
  CameraPlan plan_camera(engine::Camera& camera, const FrameView& view, glm::ivec2 size, const QualityProfile& quality);
  FrameUniforms frame_block(const glm::mat4& view_proj, const glm::vec3& eye, const FrameView& view,
                            const QualityProfile& quality, glm::ivec2 viewport, float ambient_boost,
                            const PointLight* extra_light) const;
  SurfaceVariant variant_of(const MaterialLook& look, const QualityProfile& quality, bool viewmodel) const;
  /// Turns sorted items into runs of instances (consecutive items that one call can draw).
  void add_runs(const std::vector<const DrawItem*>& items, const QualityProfile& quality, bool viewmodel,
                std::vector<Run>& runs, bool outline = false);
  /// A shadow map and what to draw into it this frame.
  struct ShadowPass {
    ShadowMap map;
    bool on = false;
    bool redraw = false;
    glm::mat4 view_proj{1.0f};
    std::vector<StaticBatches::Visible> statics;
    std::vector<Run> runs;
  };

  void plan_shadows(const CameraPlan& main, const QualityProfile& quality);
  void draw_shadows(ShadowPass& pass);
  void draw_camera(const CameraPlan& plan, const FrameView& view, const QualityProfile& quality);
  void draw_statics(const std::vector<StaticBatches::Visible>& visible, const QualityProfile& quality, bool depth_only,
                    ShaderProgram* depth_program, bool two_sided = false);
  void draw_runs(const std::vector<Run>& runs, bool transparent);
  void draw_depth_runs(const std::vector<Run>& runs, const glm::mat4& view_proj);
  void draw_outline_runs(const std::vector<Run>& runs);
  void draw_sky(const CameraPlan& plan, const FrameView& view);
  void draw_instances(const Run& run);
  static std::vector<engine::Camera*> cameras_for(const engine::Engine& engine, CameraPass pass);

  SceneShaders shaders_;
  GpuMeshCache meshes_;
  MaterialCache materials_;
  StaticBatches statics_;
  EffectsRenderer effects_;
  FrameUniformBuffer uniforms_;
  GlState gl_;
  RenderCounters* counters_ = nullptr;
  engine::Engine* engine_ = nullptr;

  PatternTextures patterns_;
  GLuint sky_vao_ = 0;
  GLuint instance_vbo_ = 0;
  GLsizeiptr instance_capacity_ = 0;
  bool base_instance_ = false;
  std::vector<InstanceData> instances_;

  DrawList list_{meshes_, materials_, statics_};

  // The frame's shadows, planned with the main camera: the level's and the moving figures'.
  ShadowPass level_shadow_, figure_shadow_;

  GLint target_fbo_ = 0;
  int frame_ = 0;
  bool count_fragments_ = false;
  bool fragment_query_supported_ = false;
  std::array<GLuint, 2> fragment_queries_{};
  std::array<bool, 2> query_pending_{};
  std::size_t last_query_ = 0;
  std::int64_t last_fragments_ = -1;
  // Whether this frame's scene is gathered (cleared by `begin_frame`).
  bool gathered_ = false;
};

}  // namespace render
