/*
 * Every helper resolves its weak reference once and acts only if the object still exists. Setters
 * then quietly do nothing and the two queries answer false.
 */
#pragma once
// Null-safe shortcuts for the mission controller's optional widgets: a missing widget is skipped.
#include "engine/entity.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"

#include <string>

namespace mission::detail {

inline bool is_active(const engine::WeakRef<engine::Entity>& object) {
  engine::Entity* o = object.get();
  return o && o->active();
}

inline void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get()) o->set_active(active);
}

inline void set_text(const engine::WeakRef<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

// Uses the setter that does not notify, so a change made from code is not taken for a press by the
// player.
inline void set_toggle(const engine::WeakRef<engine::Toggle>& toggle, bool on) {
  if (engine::Toggle* t = toggle.get()) t->set_is_on_without_notify(on);
}

// False means either off or missing; callers cannot tell the two apart.
inline bool toggle_on(const engine::WeakRef<engine::Toggle>& toggle) {
  const engine::Toggle* t = toggle.get();
  return t && t->is_on();
}

inline void set_interactable(const engine::WeakRef<engine::Button>& button, bool interactable) {
  if (engine::Button* b = button.get()) b->interactable = interactable;
}

}  // namespace mission::detail
