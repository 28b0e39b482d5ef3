#pragma once
// The client's renderer: after each frame it draws the cameras' view of the scene (at the window's
// size while frames keep to the quality's budget, lower when they do not; smoothed at the top
// level), then the interface over it at the window's full size, the HUD feedback no widget shows
// (where a hit came from, a round that landed, a hurt player's red edge) and the client's own
// overlays. It reads the engine; nothing in the game calls it.
#include "render/frame_view.hpp"
#include "render/quality_profile.hpp"
#include "render/render_counters.hpp"
#include "render/render_scale.hpp"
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
  /// The game's lowered resolution as a fraction of the window (0.25 to 1): the lowest the render
  /// scale goes to when frames miss their budget, if the quality's own floor is not lower.
  void set_resolution_scale(float scale);
  float resolution_scale() const { return resolution_scale_; }
  /// The render scale the player chose in the settings (0.25 to 1, not a number: 1): the ceiling
  /// the render scale works under; the frame budget may take it lower, never higher.
  void set_chosen_scale(float scale);
  float chosen_scale() const { return chosen_scale_; }
  /// Follow the frame time with the render scale (off: always the chosen scale, as for pictures
  /// that must not depend on the machine's speed).
  void set_adaptive_scale(bool on);
  /// The last frame's time, loop to loop, for the render scale.
  void report_frame_time(double ms) { scale_.report(ms); }
  /// The render scale in use.
  float render_scale() const;
  /// Counts the fragments the driver shades, where it can (the frame benchmark, the overlay).
  void set_count_fragments(bool on) { scene_.set_count_fragments(on); }
  /// The counts of the last frame; after `finish_counts` (which waits for the drawing), its
  /// fragments too.
  const RenderCounters& counters() const { return counters_; }
  void finish_counts(bool wait);

  using OverlayFn = std::function<void(UiRenderer&, glm::ivec2 window_size)>;
  /// Draws one frame into the window's framebuffer of `window_size` pixels.
  void render_frame(engine::Engine& engine, const FrameView& view, glm::ivec2 window_size, float dt,
                    const OverlayFn& overlay = {});

  /// The window's pixels now (before the swap), RGBA rows from the top.
  std::vector<std::uint8_t> read_pixels(glm::ivec2 size) const;

  UiRenderer& ui() { return ui_; }
  const SceneRenderer& scene() const { return scene_; }

 private:
  void ensure_targets(glm::ivec2 size);
  void release_targets();
  void draw_feedback(const FrameView& view, glm::ivec2 size);
  void present(glm::ivec2 scene_size, glm::ivec2 window_size);
  void configure_scale();

  SceneRenderer scene_;
  UiRenderer ui_;
  int quality_level_ = 3;
  QualityProfile profile_ = quality_profile(3);
  float resolution_scale_ = 1.0f;
  float chosen_scale_ = 1.0f;
  bool adaptive_ = false;
  RenderScale scale_;
  RenderCounters counters_;
  glm::ivec2 target_size_{0};
  GLuint scene_fbo_ = 0, scene_color_ = 0, scene_depth_ = 0;
  GLuint post_vao_ = 0;
};

}  // namespace render
