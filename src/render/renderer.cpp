#include "render/renderer.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <ctime>
#include <cmath>

namespace render {
namespace {

// The CPU time of this thread: what the renderer and the driver's submission cost, without the
// waits for the rasterizer's threads.
double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

}  // namespace

Renderer::~Renderer() {
  release_targets();
  if (post_vao_) glDeleteVertexArrays(1, &post_vao_);
}

bool Renderer::init() {
  if (!scene_.init()) return false;
  glGenVertexArrays(1, &post_vao_);
  if (!ui_.init()) engine::log::warn("render: DejaVu Sans is missing (install fonts-dejavu-core); text is not drawn");
  configure_scale();
  return true;
}

void Renderer::set_quality(int level) {
  const int clamped = std::clamp(level, 0, 3);
  if (clamped != quality_level_) {
    quality_level_ = clamped;
    profile_ = quality_profile(clamped);
    scale_.reset();
  }
  configure_scale();
}

void Renderer::set_resolution_scale(float scale) {
  resolution_scale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
  configure_scale();
}

void Renderer::set_chosen_scale(float scale) {
  chosen_scale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
  configure_scale();
}

void Renderer::set_adaptive_scale(bool on) {
  if (on == adaptive_) return;
  adaptive_ = on;
  scale_.reset();
  configure_scale();
}

void Renderer::configure_scale() {
  scale_.configure(std::min(profile_.min_render_scale, resolution_scale_), adaptive_ ? profile_.frame_budget_ms : 0.0f,
                   chosen_scale_);
}

// Without a budget to follow the scale stays at its ceiling, the player's choice.
float Renderer::render_scale() const { return scale_.scale(); }

void Renderer::release_targets() {
  if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
  if (scene_color_) glDeleteTextures(1, &scene_color_);
  if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
  scene_fbo_ = scene_color_ = scene_depth_ = 0;
  target_size_ = glm::ivec2(0);
}

void Renderer::ensure_targets(glm::ivec2 size) {
  if (size == target_size_) return;
  release_targets();
  target_size_ = size;
  glGenFramebuffers(1, &scene_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
  // A texture, so that the pass to the window can filter it.
  glGenTextures(1, &scene_color_);
  glBindTexture(GL_TEXTURE_2D, scene_color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_color_, 0);
  glGenRenderbuffers(1, &scene_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::log::warn("render: an off-screen target of {}x{} cannot be made; drawing straight to the window", size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release_targets();
    target_size_ = size;
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::finish_counts(bool wait) { counters_.fragments = scene_.fragments(wait); }

void Renderer::present(glm::ivec2 scene_size, glm::ivec2 window_size) {
  if (profile_.edge_smoothing) {
    // One pass to the window that smooths the edges while it scales.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_size.x, window_size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    ShaderProgram& post = scene_.edge_smoothing();
    post.use();
    post.set("u_texel", glm::vec2(1.0f) / glm::vec2(scene_size));
    ++counters_.uniform_uploads;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_color_);
    glBindVertexArray(post_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, scene_size.x, scene_size.y, 0, 0, window_size.x, window_size.y, GL_COLOR_BUFFER_BIT,
                      scene_size == window_size ? GL_NEAREST : GL_LINEAR);
  }
  ++counters_.draw_calls;
  ++counters_.fullscreen_passes;
}

void Renderer::render_frame(engine::Engine& engine, const FrameView& view, glm::ivec2 window_size, float dt,
                            const OverlayFn& overlay) {
  const double cpu_start = thread_cpu_ms();
  counters_ = RenderCounters{};
  scene_.begin_frame();
  window_size = glm::max(window_size, glm::ivec2(1));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_size.x, window_size.y);

  const float scale = render_scale();
  // With no camera under the interface (the menus) there is nothing to draw off-screen.
  const bool any_camera = SceneRenderer::has_cameras(engine, SceneRenderer::CameraPass::UnderInterface);
  // A view that comes back (a mission after the menus) starts again at the chosen scale.
  if (!any_camera) scale_.reset();
  const bool offscreen = any_camera && (scale < 0.999f || profile_.edge_smoothing);
  const glm::ivec2 scene_size = offscreen ? glm::max(glm::ivec2(glm::vec2(window_size) * scale + 0.5f), glm::ivec2(1))
                                          : window_size;
  if (offscreen) ensure_targets(scene_size);
  const bool use_targets = offscreen && scene_fbo_ != 0;
  glClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (use_targets) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glViewport(0, 0, scene_size.x, scene_size.y);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  }
  const glm::ivec2 drawn_size = use_targets ? scene_size : window_size;
  const bool drew =
      any_camera && scene_.render(engine, view, drawn_size, profile_, dt, counters_, SceneRenderer::CameraPass::UnderInterface);
  if (use_targets && drew) present(scene_size, window_size);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_size.x, window_size.y);

  ui_.begin(window_size);
  // The hit feedback lies over the view and under the HUD, which stays readable.
  draw_feedback(view, window_size);
  if (auto* ui = engine.subsystem<engine::UiSystem>()) ui_.draw_items(ui->collect_draw_items(glm::vec2(window_size)));
  if (overlay) overlay(ui_, window_size);
  ui_.end();

  // Views inside panels (a weapon preview) go over the interface, each in its own rectangle of
  // the window, at the window's own size.
  if (SceneRenderer::has_cameras(engine, SceneRenderer::CameraPass::OverInterface)) {
    scene_.render(engine, view, window_size, profile_, dt, counters_, SceneRenderer::CameraPass::OverInterface);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_size.x, window_size.y);
  }
  counters_.cpu_ms = thread_cpu_ms() - cpu_start;
}

void Renderer::draw_feedback(const FrameView& view, glm::ivec2 size) {
  Canvas2D& c = ui_.canvas();
  const glm::vec2 s(size);
  const float unit = s.y / 720.0f;
  // A badly hurt player sees the screen's edges glow red, fading inward.
  if (view.hud.health_fraction && *view.hud.health_fraction < 0.35f && *view.hud.health_fraction > 0.0f) {
    const float a = 0.25f + (0.35f - *view.hud.health_fraction) / 0.35f * 0.55f;
    const glm::vec4 red{0.62f, 0.02f, 0.02f, a};
    const glm::vec4 clear{0.62f, 0.02f, 0.02f, 0.0f};
    const float w = 140.0f * unit;
    // Each band's "bottom" edge (corners 0 and 3) lies on the screen's edge.
    c.gradient_rect({glm::vec2(0, 0), glm::vec2(0, w), glm::vec2(s.x, w), glm::vec2(s.x, 0)}, {s.x, w}, red, clear);
    c.gradient_rect({glm::vec2(0, s.y), glm::vec2(0, s.y - w), glm::vec2(s.x, s.y - w), glm::vec2(s.x, s.y)}, {s.x, w}, red, clear);
    c.gradient_rect({glm::vec2(0, 0), glm::vec2(w, 0), glm::vec2(w, s.y), glm::vec2(0, s.y)}, {s.y, w}, red, clear);
    c.gradient_rect({glm::vec2(s.x, s.y), glm::vec2(s.x - w, s.y), glm::vec2(s.x - w, 0), glm::vec2(s.x, 0)}, {s.y, w}, red, clear);
  }
  // The damage indicator: a red arc on a ring round the centre, with a pointer toward where the
  // hit came from (0 degrees is straight ahead, up on the screen; 90 to the right).
  if (view.hud.hit_alpha > 0.01f) {
    const glm::vec2 center = s * 0.5f;
    const float radius = 150.0f * unit;
    const float a = glm::radians(view.hud.hit_angle_degrees);
    const glm::vec2 dir{std::sin(a), std::cos(a)};
    const glm::vec2 across{dir.y, -dir.x};
    const glm::vec4 red{0.95f, 0.12f, 0.1f, 0.85f * view.hud.hit_alpha};
    const glm::vec2 base = center + dir * (radius + 6.0f * unit);
    const glm::vec2 tip = center + dir * (radius + 34.0f * unit);
    const float half = 22.0f * unit;
    const glm::vec2 none(0.0f);
    c.image(0, {base - across * half, tip, tip, base + across * half}, {none, none, none, none}, red);
    constexpr int kSegments = 8;
    constexpr float kSpan = 0.7f;  // radians of arc
    for (int k = 0; k < kSegments; ++k) {
      const float b0 = a - kSpan * 0.5f + kSpan * static_cast<float>(k) / kSegments;
      const float b1 = a - kSpan * 0.5f + kSpan * static_cast<float>(k + 1) / kSegments;
      c.line(center + glm::vec2(std::sin(b0), std::cos(b0)) * radius, center + glm::vec2(std::sin(b1), std::cos(b1)) * radius,
             6.0f * unit, red);
    }
  }
  // The hit marker: four short strokes round the crosshair, pointing at it, when a round lands.
  if (view.hud.hit_marker_alpha > 0.01f) {
    const glm::vec2 center = s * 0.5f;
    const float a = view.hud.hit_marker_alpha;
    const float inner = 9.0f * unit, outer = 19.0f * unit;
    for (const glm::vec2 d : {glm::vec2(1, 1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(-1, -1)}) {
      const glm::vec2 n = d * 0.70710678f;
      c.line(center + n * inner, center + n * outer, 4.5f * unit, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f * a));
      c.line(center + n * inner, center + n * outer, 2.5f * unit, glm::vec4(1.0f, 1.0f, 1.0f, a));
    }
  }
}

std::vector<std::uint8_t> Renderer::read_pixels(glm::ivec2 size) const {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // OpenGL's rows start at the bottom; images start at the top.
  const std::size_t row = static_cast<std::size_t>(size.x) * 4;
  for (int y = 0; y < size.y / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
                     rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(size.y - 1 - y) * row));
  return rgba;
}

}  // namespace render
