/*
 * Holds an on/off state and passes each change to its group, its check mark and its listeners, in
 * that order. Code and presses both end in set, which does nothing when the state stays the same.
 */
#include "engine/ui/toggle.hpp"

#include "engine/ui/visual.hpp"
#include "engine/ui/radio_group.hpp"

namespace engine {

void Toggle::on_create() {
  Interactive::on_create();
  show_graphic();
}

void Toggle::on_start() { show_graphic(); }

void Toggle::set_checkmark(Visual* checkmark) {
  checkmark_ = checkmark;
  show_graphic();
}

void Toggle::on_destroyed() {
  if (RadioGroup* g = group_.get()) g->unregister_toggle(*this);
}

void Toggle::set_group(RadioGroup* group) {
  // Leaving the old group comes first, so the toggle is never registered with two groups.
  if (RadioGroup* old = group_.get()) old->unregister_toggle(*this);
  group_ = group;
  if (group) {
    group->register_toggle(*this);
    if (is_on_) group->toggle_came_on(*this, true);
  }
}

void Toggle::set(bool on, bool send_callback) {
  if (on == is_on_) return;
  RadioGroup* g = group_.get();
  // In a group that must keep one on, the last toggle that is on stays on.
  if (!on && g && !g->allow_all_off && g->toggles_on().size() <= 1) return;
  // Stored before the group is told, so the group already finds this toggle on.
  is_on_ = on;
  if (on && g) g->toggle_came_on(*this, send_callback);
  show_graphic();
  if (send_callback) on_value_changed.invoke(is_on_);
}

void Toggle::on_pointer_click(const PointerEvent&) {
  if (!is_interactable()) return;
  set_is_on(!is_on_);
}

void Toggle::show_graphic() const {
  if (Visual* g = checkmark_.get()) g->set_enabled(is_on_);
}

}  // namespace engine
