/*
 * Works out how many screen pixels one canvas unit covers and how large the screen is in those
 * units, and hands the canvas to the interface system when it is enabled.
 */
#include "engine/ui/canvas.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
glm::vec2 usable(glm::vec2 screen) { return glm::max(screen, glm::vec2(1.0f)); }
}  // namespace

void Canvas::awake() { UiBehaviour::awake(); }

void Canvas::on_enable() { UiSystem::of(engine()).add_canvas(*this); }

float Canvas::scale_factor_for(glm::vec2 screen_size) const {
  const glm::vec2 screen = usable(screen_size);
  if (scale_mode == CanvasScaleMode::ConstantPixelSize) return scale_factor > 0.0f ? scale_factor : 1.0f;
  const glm::vec2 reference = glm::max(reference_resolution, glm::vec2(1.0f));
  const float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
  const float log_w = std::log2(screen.x / reference.x);
  const float log_h = std::log2(screen.y / reference.y);
  // Blending logarithms mixes the two ratios by multiplication: a screen twice the reference width
  // and equal in height, with match 0.5, gives 2^0.5, about 1.41.
  return std::exp2(log_w + (log_h - log_w) * match);
}

glm::vec2 Canvas::size_for(glm::vec2 screen_size) const { return usable(screen_size) / scale_factor_for(screen_size); }

bool Canvas::is_root() const {
  for (const GameObject* o = game_object().parent(); o; o = o->parent())
    if (o->get_component<Canvas>()) return false;
  return true;
}

bool Canvas::draws_as_overlay() const {
  // A camera mode without a camera falls back to overlay.
  return render_mode == CanvasRenderMode::ScreenSpaceOverlay || !camera;
}

}  // namespace engine
