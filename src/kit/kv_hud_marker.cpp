/*
 * Places a marker's icon on the HUD once per frame. after_frame projects the marked point through
 * the main camera, hides the icon when the marker is off or out of range, and otherwise pins or
 * hides it when the point is off screen. The on/off switch is kept apart from the icon's
 * visibility, which show_icon alone changes after creation.
 */
#include "kit/kv_hud_marker.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kit {

std::vector<kv_HudMarker*> kv_HudMarker::FindAll(const engine::Engine& engine) {
  return engine.find_every<kv_HudMarker>(true);
}

void kv_HudMarker::enable() { on_ = true; }

void kv_HudMarker::disable() {
  on_ = false;
  show_icon(false);
}

bool kv_HudMarker::is_shown() const {
  const engine::Entity* icon = Icon.get();
  return icon && icon->active();
}

// The new icon starts inactive and far off the canvas, so it is not seen before after_frame first
// places it. An earlier icon is destroyed only if this marker made it; one assigned from outside
// is left alone.
engine::Entity& kv_HudMarker::CreateIcon(engine::Entity& canvas_object, std::string sprite, glm::vec2 size,
                                            glm::vec4 color) {
  engine::Entity& icon = engine().create_entity(entity().name + " Marker", &canvas_object);
  engine::UiRect::of(icon).set_layout({0.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {-1000.0f, -1000.0f}, size);
  auto& image = icon.add<engine::Image>();
  image.sprite = std::move(sprite);
  image.color = color;
  image.catches_presses = false;
  if (auto* old = Icon.get(); old && owns_icon_) engine().destroy(*old);
  Icon = &icon;
  owns_icon_ = true;
  icon.set_active(false);
  return icon;
}

void kv_HudMarker::show_icon(bool shown) {
  if (engine::Entity* icon = Icon.get(); icon && icon->active() != shown) icon->set_active(shown);
}

// Leaves on_ untouched, so a marker that was on shows its icon again after being enabled.
void kv_HudMarker::on_disabled() { show_icon(false); }

void kv_HudMarker::on_destroyed() {
  if (engine::Entity* icon = Icon.get(); icon && owns_icon_) engine().destroy(*icon);
}

void kv_HudMarker::after_frame() {
  engine::Entity* icon = Icon.get();
  if (!icon) return;
  const engine::Camera* camera = engine::Camera::main(engine());
  if (!on_ || !camera) {
    show_icon(false);
    return;
  }
  const glm::vec3 point = transform().position() + Offset;
  const float distance = glm::distance(point, camera->transform().position());
  if (MaxDistance > 0.0f && distance > MaxDistance) {
    show_icon(false);
    return;
  }

  const glm::vec2 screen_size = engine::UiSystem::of(engine()).screen_size();
  const glm::vec3 projected = camera->world_to_screen_point(point, screen_size);
  glm::vec2 at{projected.x, projected.y};
  const bool behind = projected.z <= 0.0f;
  const bool inside = !behind && at.x >= 0.0f && at.y >= 0.0f && at.x <= screen_size.x && at.y <= screen_size.y;
  if (!inside) {
    if (!ClampToScreen) {
      show_icon(false);
      return;
    }
    // Behind the camera the projection is mirrored: turn it back, then push it to the nearest edge.
    if (behind) at = screen_size - at;
    const glm::vec2 center = screen_size * 0.5f;
    glm::vec2 dir = at - center;
    // A point exactly at the centre gives no direction to push in, so one is chosen.
    if (dir == glm::vec2(0.0f)) dir = {0.0f, -1.0f};
    const glm::vec2 half = glm::max(center - glm::vec2(EdgeMargin), glm::vec2(1.0f));
    // Scales the direction until it meets the nearer edge. On a 1920 x 1080 screen with margin 40,
    // half is (920, 500); a point at (2800, 740) has dir (1840, 200), so t is min(0.5, 2.5) = 0.5
    // and the icon lands at (1880, 640). The 1e-6 floor avoids dividing by zero.
    const float t = std::min(half.x / std::max(std::fabs(dir.x), 1e-6f), half.y / std::max(std::fabs(dir.y), 1e-6f));
    at = center + dir * t;
  }
  // Applies to visible points as well, so they keep the margin too; the inner max keeps the upper
  // bound from falling below the lower one on a tiny screen.
  at = glm::clamp(at, glm::vec2(EdgeMargin), glm::max(screen_size - glm::vec2(EdgeMargin), glm::vec2(EdgeMargin)));

  show_icon(true);
  engine::UiRect::of(*icon).set_screen_position(at);
  if (engine::Text* label = DistanceText.get()) label->text = fmt::format("{} m", static_cast<int>(std::lround(distance)));
}

}  // namespace kit
