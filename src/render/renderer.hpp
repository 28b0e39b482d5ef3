#pragma once
// The client's renderer: after each frame it draws the cameras' view of the scene (at the
// quality's render scale, with multisampling), then the interface over it at the window's full
// size, the HUD feedback no widget shows (where a hit came from, a hurt player's red edge) and
// the client's own overlays. It reads the engine; nothing in the game calls it.
#include "render/frame_view.hpp"
#include "render/quality_profile.hpp"
#include "render/scene_renderer.hpp"
#include "render/ui_renderer.hpp"

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Engine;
}

namespace render {

class Renderer {
 public:
  /// The backdrop of a frame no camera covers (the menus' slate).
  static constexpr glm::vec3 kBackdrop{0.063f, 0.078f, 0.098f};

  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Needs a current OpenGL 3.3 context. Answers false (logged) when the shaders cannot be built.
  bool init();

  /// Engine quality level 0 to 3.
  void set_quality(int level);
  int quality_level() const { return quality_level_; }
  const QualityProfile& quality() const { return profile_; }
  /// An extra factor on the render scale (the game's lowered resolution), 0.25 to 1.
  void set_resolution_scale(float scale);
  float resolution_scale() const { return resolution_scale_; }
  /// The render scale the player chose in the settings (0.5 to 1), on top of the other two.
  void set_chosen_scale(float scale);
  /// The render scale in use: the quality's times the resolution's.
  float render_scale() const;

  using OverlayFn = std::function<void(UiRenderer&, glm::ivec2 window_size)>;
  /// Draws one frame into the window's framebuffer of `window_size` pixels.
  void render_frame(engine::Engine& engine, const FrameView& view, glm::ivec2 window_size, float dt,
                    const OverlayFn& overlay = {});

  /// The window's pixels now (before the swap), RGBA rows from the top.
  std::vector<std::uint8_t> read_pixels(glm::ivec2 size) const;

  UiRenderer& ui() { return ui_; }
  const SceneStats& scene_stats() const { return scene_.stats(); }

 private:
  void ensure_targets(glm::ivec2 size, int samples);
  void release_targets();
  void draw_feedback(const FrameView& view, glm::ivec2 size);

  SceneRenderer scene_;
  UiRenderer ui_;
  int quality_level_ = 3;
  QualityProfile profile_ = quality_profile(3);
  float resolution_scale_ = 1.0f;
  float chosen_scale_ = 1.0f;
  glm::ivec2 target_size_{0};
  int target_samples_ = -1;
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
  GLuint resolve_fbo_ = 0, resolve_color_ = 0;
};

}  // namespace render
