#include "mission/terminal_tap.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "mission/door_press.hpp"

namespace mission {

void TerminalTap::after_frame() {
  glm::vec2 at{0.0f};
  const bool can_tap = tappable(at);
  show(can_tap);
  if (can_tap) engine::UiRect::of(entity()).set_screen_position(at);
}

void TerminalTap::on_disabled() { show(false); }

void TerminalTap::on_pointer_click(const engine::PointerEvent&) {
  // The press counts only while the target is up: a click that went down on it as it vanished
  // (the player turned away) presses nothing.
  if (!shown_) return;
  if (DoorPress* press = terminal.get(); press && press->is_live()) press->Press();
}

bool TerminalTap::tappable(glm::vec2& at) const {
  const DoorPress* press = terminal.get();
  const engine::Camera* camera = engine::Camera::main(engine());
  if (!press || !press->is_live() || !camera) return false;
  const glm::vec3 eye = camera->transform().position();
  const glm::vec3 point = press->transform().position() + offset;
  if (glm::distance(eye, point) > reach) return false;
  const glm::vec2 screen = engine::UiSystem::of(engine()).screen_size();
  const glm::vec3 projected = camera->world_to_screen_point(point, screen);
  if (projected.z <= 0.0f || projected.x < 0.0f || projected.y < 0.0f || projected.x > screen.x || projected.y > screen.y)
    return false;
  // A wall (or anything solid) between the eye and the terminal hides it; the terminal's own
  // console does not.
  const auto hit = engine::Physics::of(engine()).cast_segment(eye, point, engine::kDefaultRayLayers,
                                                              engine::QueryTriggers::Ignore);
  if (hit && hit->collider) {
    const engine::Entity& struck = hit->collider->entity();
    const engine::Entity& own = press->entity();
    if (&struck != &own && !struck.is_child_of(own)) return false;
  }
  at = {projected.x, projected.y};
  return true;
}

void TerminalTap::show(bool on) {
  shown_ = on;
  if (engine::Image* image = target.get()) {
    image->catches_presses = on;
    if (image->enabled() != on) image->set_enabled(on);
  }
  if (engine::Entity* h = hint.get(); h && h->active() != on) h->set_active(on);
}

}  // namespace mission
