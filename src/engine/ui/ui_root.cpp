/*
 * Turns a screen size in pixels into a canvas's scale and, by dividing the screen by that scale,
 * its size in canvas units. A canvas joins the UiSystem when enabled; the queries at the end tell
 * that service whether the canvas is top-level and in which layer it draws.
 */
#include "engine/ui/ui_root.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
glm::vec2 usable(glm::vec2 screen) { return glm::max(screen, glm::vec2(1.0f)); }
}  // namespace

void UiRoot::on_create() { Widget::on_create(); }

void UiRoot::on_enabled() { UiSystem::of(engine()).add_root(*this); }

float UiRoot::scale_factor_for(glm::vec2 screen_size) const {
  const glm::vec2 screen = usable(screen_size);
  if (scale_mode == UiScaleMode::FixedPixels) return scale_factor > 0.0f ? scale_factor : 1.0f;
  const glm::vec2 reference = glm::max(design_size, glm::vec2(1.0f));
  if (scale_mode == UiScaleMode::FitDesign) {
    const bool upright = screen.y > screen.x && reference.x > reference.y;
    // A 720x1280 screen with a 1280x720 design compares against 720x1280 and gets scale 1.
    const glm::vec2 design = upright ? glm::vec2(reference.y, reference.x) : reference;
    return std::min(screen.x / design.x, screen.y / design.y);
  }
  const float match = std::clamp(width_height_balance, 0.0f, 1.0f);
  const float log_w = std::log2(screen.x / reference.x);
  const float log_h = std::log2(screen.y / reference.y);
  // Blending logarithms balances opposite ratios: width 2 and height 0.5 at match 0.5 give exp2(0)
  // = 1, where a plain average would give 1.25.
  return std::exp2(log_w + (log_h - log_w) * match);
}

glm::vec2 UiRoot::size_for(glm::vec2 screen_size) const { return usable(screen_size) / scale_factor_for(screen_size); }

bool UiRoot::is_root() const {
  for (const Entity* o = entity().parent(); o; o = o->parent())
    if (o->find<UiRoot>()) return false;
  return true;
}

bool UiRoot::draws_as_overlay() const {
  return root_mode == UiRootMode::Overlay || !camera;
}

}  // namespace engine
