/*
 * Chooses a placement from the canvas's shape and applies it only when that choice changes.
 * Without a canvas nothing is recorded, so the next adjustment tries again.
 */
#include "engine/ui/ui_aspect_switch.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_root.hpp"

namespace engine {

void UiAspectSwitch::adjust(glm::vec2 screen_size) {
  UiRect& rect = UiRect::of(entity());
  const UiRoot* canvas = rect.canvas();
  if (!canvas) return;
  const glm::vec2 size = canvas->size_for(screen_size);
  const bool is_wide = size.x >= size.y * min_wide_aspect;
  if (applied_ == is_wide) return;
  // Stored before on_switch runs, so a reapply() called from there is kept.
  applied_ = is_wide;
  const Placement& p = is_wide ? wide : tall;
  rect.set_layout(p.anchor_min, p.anchor_max, p.pivot, p.anchor_offset, p.size_offset);
  if (on_switch) on_switch(is_wide);
}

}  // namespace engine
