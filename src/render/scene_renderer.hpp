#pragma once
// Draws what the cameras of the scene see: the sky, every mesh renderer lit by the sun, the lamps
// and the ambient light with fog toward the far plane, the sun's shadows, outlines, the
// first-person guns over the world, particles as soft billboards and trails as ribbons.
//
// It only reads the scene: game code never calls it.
#include "render/character_pose.hpp"
#include "render/frame_view.hpp"
#include "render/gpu_mesh_cache.hpp"
#include "render/quality_profile.hpp"
#include "render/shader_program.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Engine;
class Entity;
class Material;
class Drawable;
}  // namespace engine

namespace render {

struct SceneStats {
  int cameras = 0;
  int draws = 0;
  int outlines = 0;
  int particles = 0;
  int culled = 0;
};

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

  /// Draws the pass's cameras into the bound framebuffer of `size` pixels. `dt` is the frame's real
  /// time (for the pose blending); the scene is gathered once per frame, by the first pass to run.
  /// Answers whether any camera drew.
  bool render(engine::Engine& engine, const FrameView& view, glm::ivec2 size, const QualityProfile& quality, float dt,
              CameraPass pass = CameraPass::UnderInterface);
  /// Whether the engine has a live camera for the pass.
  static bool has_cameras(const engine::Engine& engine, CameraPass pass);

  const SceneStats& stats() const { return stats_; }

 private:
  struct MaterialParams {
    glm::vec4 color{1.0f};
    glm::vec3 emission{0.0f};
    float roughness = 0.8f;
    float metallic = 0.0f;
    GLuint pattern = 0;
    float pattern_scale = 1.0f;
    bool unlit = false;
    bool decal = false;
    bool transparent = false;
  };

  struct Draw {
    const GpuMesh* mesh = nullptr;
    glm::mat4 model{1.0f};
    glm::vec3 local_scale{1.0f};
    MaterialParams material;
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    int layer = 0;
    bool cast_shadows = true;
    bool viewmodel = false;
    bool cull = true;
    bool quad_uv = false;
    float outline_width = 0.0f;
    glm::vec4 outline_color{0.0f};
    float distance = 0.0f;
  };
  struct PointLight {
    glm::vec3 position;
    float range;
    glm::vec3 color;
  };

  MaterialParams decode(const engine::Material* material) const;
  glm::mat4 world_matrix(const engine::Entity& object) const;
  void gather(engine::Engine& engine, const FrameView& view);
  static std::vector<engine::Camera*> cameras_for(const engine::Engine& engine, CameraPass pass);
  void render_camera(engine::Camera& camera, const FrameView& view, glm::ivec2 size, const QualityProfile& quality);
  void draw_sky(const glm::mat4& view_proj, const glm::vec3& camera_position, const FrameView& view);
  void render_shadows(const glm::vec3& camera_position, const glm::vec3& camera_forward, const QualityProfile& quality,
                      int culling_mask);
  void draw_list(const std::vector<const Draw*>& draws, const glm::mat4& view_proj, const glm::vec3& eye,
                 const FrameView& view, bool transparent);
  void draw_outlines(const glm::mat4& view_proj, glm::ivec2 viewport, int culling_mask, bool viewmodel);
  void draw_particles(const glm::mat4& view_matrix, const glm::vec3& eye, int culling_mask, const FrameView& view,
                      bool viewmodel_pass);
  void draw_trails(const glm::mat4& view_proj, const glm::vec3& eye, int culling_mask, const FrameView& view);
  void set_lighting(ShaderProgram& p, const glm::vec3& eye, const FrameView& view);
  void ensure_shadow_map(int size);

  ShaderProgram lit_, depth_, sky_, outline_, particle_;
  GpuMeshCache meshes_;
  std::map<std::string, GLuint, std::less<>> patterns_;
  std::map<std::string, float, std::less<>> pattern_scale_;
  GLuint sky_vao_ = 0;
  GLuint dynamic_vao_ = 0, dynamic_vbo_ = 0;
  GLuint shadow_fbo_ = 0, shadow_texture_ = 0;
  int shadow_size_ = 0;
  glm::mat4 light_matrix_{1.0f};
  bool shadows_on_ = false;
  bool soft_shadows_ = false;
  float ambient_boost_ = 1.0f;

  CharacterPoser poser_;
  std::unordered_map<const engine::Entity*, glm::mat4> pose_deltas_;
  std::vector<Draw> draws_;
  std::vector<PointLight> lights_;
  bool has_sun_ = false;
  glm::vec3 sun_direction_{0.3f, -0.8f, 0.4f};
  glm::vec3 sun_color_{1.0f};
  engine::Engine* engine_ = nullptr;
  GLint target_fbo_ = 0;
  int frame_ = 0;
  std::int64_t gathered_frame_ = -1;
  SceneStats stats_;
};

}  // namespace render
