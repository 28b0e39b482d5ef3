#include "render/renderer.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

namespace render {

Renderer::~Renderer() { release_targets(); }

bool Renderer::init() {
  if (!scene_.init()) return false;
  if (!ui_.init()) engine::log::warn("render: DejaVu Sans is missing (install fonts-dejavu-core); text is not drawn");
  return true;
}

void Renderer::set_quality(int level) {
  quality_level_ = std::clamp(level, 0, 3);
  profile_ = quality_profile(quality_level_);
}

void Renderer::set_resolution_scale(float scale) {
  resolution_scale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

float Renderer::render_scale() const { return std::clamp(profile_.render_scale * resolution_scale_, 0.25f, 1.0f); }

void Renderer::release_targets() {
  if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
  if (scene_color_) glDeleteRenderbuffers(1, &scene_color_);
  if (scene_depth_) glDeleteRenderbuffers(1, &scene_depth_);
  if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
  if (resolve_color_) glDeleteRenderbuffers(1, &resolve_color_);
  scene_fbo_ = scene_color_ = scene_depth_ = resolve_fbo_ = resolve_color_ = 0;
  target_size_ = glm::ivec2(0);
  target_samples_ = -1;
}

void Renderer::ensure_targets(glm::ivec2 size, int samples) {
  if (size == target_size_ && samples == target_samples_) return;
  release_targets();
  target_size_ = size;
  target_samples_ = samples;
  glGenFramebuffers(1, &scene_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
  glGenRenderbuffers(1, &scene_color_);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_color_);
  if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
  else glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scene_color_);
  glGenRenderbuffers(1, &scene_depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_);
  if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
  else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scene_depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::log::warn("render: an off-screen target of {}x{} ({} samples) cannot be made; drawing straight to the window",
                      size.x, size.y, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    release_targets();
    target_size_ = size;
    target_samples_ = samples;
    return;
  }
  if (samples > 0) {
    // Multisampled pixels are resolved here before being scaled to the window.
    glGenFramebuffers(1, &resolve_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
    glGenRenderbuffers(1, &resolve_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolve_color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_color_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::render_frame(engine::Engine& engine, const FrameView& view, glm::ivec2 window_size, float dt,
                            const OverlayFn& overlay) {
  window_size = glm::max(window_size, glm::ivec2(1));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_size.x, window_size.y);
  glClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const float scale = render_scale();
  const int samples = profile_.msaa_samples;
  // With no camera (the menus) there is nothing to draw off-screen.
  const bool any_camera = SceneRenderer::has_cameras(engine, SceneRenderer::CameraPass::UnderInterface);
  const bool offscreen = any_camera && (scale < 0.999f || samples > 0);
  const glm::ivec2 scene_size = offscreen ? glm::max(glm::ivec2(glm::vec2(window_size) * scale + 0.5f), glm::ivec2(1))
                                          : window_size;
  if (offscreen) ensure_targets(scene_size, samples);
  const bool use_targets = offscreen && scene_fbo_ != 0;
  if (use_targets) {
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glViewport(0, 0, scene_size.x, scene_size.y);
    glClearColor(kBackdrop.r, kBackdrop.g, kBackdrop.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const glm::ivec2 drawn_size = use_targets ? scene_size : window_size;
  const bool drew = any_camera && scene_.render(engine, view, drawn_size, profile_, dt);
  if (use_targets && drew) {
    GLuint source = scene_fbo_;
    if (samples > 0 && resolve_fbo_) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
      glBlitFramebuffer(0, 0, scene_size.x, scene_size.y, 0, 0, scene_size.x, scene_size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      source = resolve_fbo_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, scene_size.x, scene_size.y, 0, 0, window_size.x, window_size.y, GL_COLOR_BUFFER_BIT,
                      scene_size == window_size ? GL_NEAREST : GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window_size.x, window_size.y);

  ui_.begin(window_size);
  // The hit feedback lies over the view and under the HUD, which stays readable.
  draw_feedback(view, window_size);
  if (auto* ui = engine.subsystem<engine::UiSystem>()) ui_.draw_items(ui->collect_draw_items(glm::vec2(window_size)));
  if (overlay) overlay(ui_, window_size);
  ui_.end();

  // Views inside panels (a weapon preview) go over the interface, each in its own rectangle.
  if (SceneRenderer::has_cameras(engine, SceneRenderer::CameraPass::OverInterface)) {
    scene_.render(engine, view, window_size, profile_, dt, SceneRenderer::CameraPass::OverInterface);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window_size.x, window_size.y);
  }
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
