/*
 * Works out which of four states a pressable widget is in, and the tint for a state. Nothing is
 * cached: the pointer handlers only flip two flags, and each query combines them afresh with the
 * widget's own switch and the groups above it.
 */
#include "engine/ui/interactive.hpp"

#include "engine/entity.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/visual.hpp"

namespace engine {

bool Interactive::is_interactable() const {
  if (!interactable || !is_live()) return false;
  for (const Entity* o = &entity(); o; o = o->parent()) {
    if (const auto* group = o->find<UiGroup>(); group && group->is_live()) {
      if (!group->interactable) return false;
      // Tested after the group's own switch, so such a group can still block the widget itself.
      if (group->ignores_outer_groups) break;
    }
  }
  return true;
}

InteractionState Interactive::state() const { return state_with_groups(is_interactable()); }

InteractionState Interactive::state_with_groups(bool groups_interactable) const {
  if (!groups_interactable || !interactable || !is_live()) return InteractionState::Disabled;
  if (pointer_down_ && pointer_inside_) return InteractionState::Pressed;
  if (pointer_inside_) return InteractionState::Highlighted;
  return InteractionState::Normal;
}

glm::vec4 Interactive::tint_for(InteractionState state) const {
  if (transition == TintMode::None) return glm::vec4(1.0f);
  glm::vec4 c = colors.normal;
  switch (state) {
    case InteractionState::Normal: c = colors.normal; break;
    case InteractionState::Highlighted: c = colors.highlighted; break;
    case InteractionState::Pressed: c = colors.pressed; break;
    case InteractionState::Disabled: c = colors.disabled; break;
  }
  // The multiplier scales alpha too: a disabled alpha of 0.5 times 1.5 gives 0.75, while a white
  // channel stops at 1.
  return glm::clamp(c * colors.multiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

Visual* Interactive::graphic() const {
  if (Visual* g = tinted_visual.get()) return g;
  return entity().find<Visual>();
}

void Interactive::on_pointer_down(const PointerEvent&) { pointer_down_ = true; }
void Interactive::on_pointer_up(const PointerEvent&) { pointer_down_ = false; }
void Interactive::on_pointer_enter(const PointerEvent&) { pointer_inside_ = true; }
void Interactive::on_pointer_exit(const PointerEvent&) { pointer_inside_ = false; }

void Interactive::on_disabled() {
  // Without this, a widget disabled in mid-press would still count as pressed once live again.
  pointer_down_ = false;
  pointer_inside_ = false;
}

}  // namespace engine
