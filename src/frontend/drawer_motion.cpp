#include "frontend/drawer_motion.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>

namespace frontend {

void DrawerMotion::on_enabled() {
  // A drawer that appears starts from closed, so the player sees it come.
  openness_ = 0.0f;
  place();
}

void DrawerMotion::on_frame() {
  const engine::Animator* a = animator.get();
  const float target = a && a->get_bool(parameter) ? 1.0f : 0.0f;
  if (openness_ == target) return;
  const float step = seconds > 0.0f ? engine().clock().frame_seconds() / seconds : 1.0f;
  openness_ = target > openness_ ? std::min(target, openness_ + step) : std::max(target, openness_ - step);
  place();
}

void DrawerMotion::place() {
  // Ease out: quick to start, gentle to stop.
  const float t = 1.0f - (1.0f - openness_) * (1.0f - openness_);
  engine::UiRect::of(entity()).set_anchor_offset(closedOffset + (openOffset - closedOffset) * t);
}

}  // namespace frontend
