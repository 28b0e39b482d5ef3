#include "engine/ui/toggle.hpp"

#include "engine/ui/graphic.hpp"
#include "engine/ui/toggle_group.hpp"

namespace engine {

void Toggle::awake() {
  Selectable::awake();
  show_graphic();
}

void Toggle::start() { show_graphic(); }

void Toggle::set_checkmark(Graphic* checkmark) {
  checkmark_ = checkmark;
  show_graphic();
}

void Toggle::on_destroy() {
  if (ToggleGroup* g = group_.get()) g->unregister_toggle(*this);
}

void Toggle::set_group(ToggleGroup* group) {
  if (ToggleGroup* old = group_.get()) old->unregister_toggle(*this);
  group_ = group;
  if (group) {
    group->register_toggle(*this);
    if (is_on_) group->notify_toggle_on(*this, true);
  }
}

void Toggle::set(bool on, bool send_callback) {
  if (on == is_on_) return;
  ToggleGroup* g = group_.get();
  // In a group that must keep one on, the last toggle that is on stays on.
  if (!on && g && !g->allow_switch_off && g->active_toggles().size() <= 1) return;
  is_on_ = on;
  if (on && g) g->notify_toggle_on(*this, send_callback);
  show_graphic();
  if (send_callback) on_value_changed.invoke(is_on_);
}

void Toggle::on_pointer_click(const PointerEventData&) {
  if (!is_interactable()) return;
  set_is_on(!is_on_);
}

void Toggle::show_graphic() const {
  if (Graphic* g = checkmark_.get()) g->set_enabled(is_on_);
}

}  // namespace engine
