/*
 * Works out the widget's state on request from its own flags, the canvas groups above it and two
 * pointer flags set by the pointer events, then maps that state to a tint. The state itself is not
 * stored, so a changed flag shows at the next query.
 */
#include "engine/ui/selectable.hpp"

#include "engine/game_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

bool Selectable::is_interactable() const {
  if (!interactable || !is_active_and_enabled()) return false;
  for (const GameObject* o = &game_object(); o; o = o->parent()) {
    // Disabled groups are skipped. A group that ignores its parents still has its own say before
    // the walk ends.
    if (const auto* group = o->get_component<CanvasGroup>(); group && group->is_active_and_enabled()) {
      if (!group->interactable) return false;
      if (group->ignore_parent_groups) break;
    }
  }
  return true;
}

SelectionState Selectable::state() const { return state_with_groups(is_interactable()); }

// Takes the groups' verdict from the caller, which saves the walk up the parents. Pressed needs
// the pointer inside: sliding off while holding gives Normal, sliding back gives Pressed again.
SelectionState Selectable::state_with_groups(bool groups_interactable) const {
  if (!groups_interactable || !interactable || !is_active_and_enabled()) return SelectionState::Disabled;
  if (pointer_down_ && pointer_inside_) return SelectionState::Pressed;
  if (pointer_inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

glm::vec4 Selectable::tint_for(SelectionState state) const {
  if (transition == SelectableTransition::None) return glm::vec4(1.0f);
  glm::vec4 c = colors.normal;
  switch (state) {
    case SelectionState::Normal: c = colors.normal; break;
    case SelectionState::Highlighted: c = colors.highlighted; break;
    case SelectionState::Pressed: c = colors.pressed; break;
    case SelectionState::Disabled: c = colors.disabled; break;
  }
  // Alpha is multiplied too: a multiplier of 2 turns 0.78 into 1.56, cut to 1, and an alpha of 0.5
  // into 1.
  return glm::clamp(c * colors.multiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = target_graphic.get()) return g;
  return game_object().get_component<Graphic>();
}

void Selectable::on_pointer_down(const PointerEventData&) { pointer_down_ = true; }
void Selectable::on_pointer_up(const PointerEventData&) { pointer_down_ = false; }
void Selectable::on_pointer_enter(const PointerEventData&) { pointer_inside_ = true; }
void Selectable::on_pointer_exit(const PointerEventData&) { pointer_inside_ = false; }

void Selectable::on_disable() {
  // Forgets the pointer, so a press or hover from before does not show when the widget is enabled
  // again.
  pointer_down_ = false;
  pointer_inside_ = false;
}

}  // namespace engine
