/*
 * Keeps at most one toggle of a group on by switching the others off when one comes on. Toggles
 * are held by weak reference, so a destroyed one simply reads as null until the next clean-up.
 */
#include "engine/ui/radio_group.hpp"

#include "engine/ui/toggle.hpp"

#include <algorithm>

namespace engine {

bool RadioGroup::any_on() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const WeakRef<Toggle>& t) { return t && t->is_on(); });
}

std::vector<Toggle*> RadioGroup::toggles_on() const {
  std::vector<Toggle*> out;
  for (const auto& t : toggles_)
    if (Toggle* toggle = t.get(); toggle && toggle->is_on()) out.push_back(toggle);
  return out;
}

void RadioGroup::switch_all_off() {
  const bool allowed = allow_all_off;
  allow_all_off = true;
  for (Toggle* t : toggles_on()) t->set_is_on(false);
  allow_all_off = allowed;
}

void RadioGroup::register_toggle(Toggle& toggle) {
  // Dead entries are swept here, and registering the same toggle twice adds it once.
  std::erase_if(toggles_, [](const WeakRef<Toggle>& t) { return !t; });
  if (std::none_of(toggles_.begin(), toggles_.end(), [&](const WeakRef<Toggle>& t) { return t.get() == &toggle; }))
    toggles_.emplace_back(&toggle);
}

void RadioGroup::unregister_toggle(Toggle& toggle) {
  std::erase_if(toggles_, [&](const WeakRef<Toggle>& t) { return !t || t.get() == &toggle; });
}

void RadioGroup::toggle_came_on(Toggle& toggle, bool send_callback) {
  // Iterates over a copy, because a callback may register or unregister toggles and so change the
  // list.
  const std::vector<WeakRef<Toggle>> snapshot = toggles_;
  for (const auto& t : snapshot) {
    Toggle* other = t.get();
    if (!other || other == &toggle || !other->is_on()) continue;
    // Flag and graphic change before the callback, so a listener already finds this toggle off.
    other->is_on_ = false;
    other->show_graphic();
    if (send_callback) other->on_value_changed.invoke(false);
  }
}

}  // namespace engine
