#pragma once
// An on/off switch; its check mark graphic is shown while it is on.
#include "engine/object.hpp"
#include "engine/ui/interactive.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Visual;
class RadioGroup;

class Toggle final : public Interactive, public PointerClickListener {
 public:
  Kind interactive_kind() const override { return Kind::Toggle; }

  /// Runs with the new state whenever it changes (also when code changes it).
  UiEvent<bool> on_value_changed;
  /// The check mark graphic, enabled while the toggle is on.
  Visual* checkmark() const { return checkmark_.get(); }
  void set_checkmark(Visual* checkmark);

  bool is_on() const { return is_on_; }
  void set_is_on(bool on) { set(on, true); }
  void set_is_on_without_notify(bool on) { set(on, false); }

  RadioGroup* group() const { return group_.get(); }
  /// Joins `group` (null: leaves the current one). Joining while on switches the others off.
  void set_group(RadioGroup* group);

  void on_pointer_click(const PointerEvent& event) override;
  void on_create() override;
  void on_start() override;
  void on_destroyed() override;

 private:
  friend class RadioGroup;
  void set(bool on, bool send_callback);
  void show_graphic() const;

  bool is_on_ = false;
  WeakRef<RadioGroup> group_;
  WeakRef<Visual> checkmark_;
};

}  // namespace engine
