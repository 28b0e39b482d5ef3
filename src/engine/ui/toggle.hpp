#pragma once
// An on/off switch; its check mark graphic is shown while it is on.
#include "engine/object.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler {
 public:
  Kind selectable_kind() const override { return Kind::Toggle; }

  /// Runs with the new state whenever it changes (also when code changes it).
  UiEvent<bool> on_value_changed;
  /// The check mark graphic, enabled while the toggle is on.
  Graphic* checkmark() const { return checkmark_.get(); }
  void set_checkmark(Graphic* checkmark);

  bool is_on() const { return is_on_; }
  void set_is_on(bool on) { set(on, true); }
  void set_is_on_without_notify(bool on) { set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  /// Joins `group` (null: leaves the current one). Joining while on switches the others off.
  void set_group(ToggleGroup* group);

  void on_pointer_click(const PointerEventData& event) override;
  void awake() override;
  void start() override;
  void on_destroy() override;

 private:
  friend class ToggleGroup;
  void set(bool on, bool send_callback);
  void show_graphic() const;

  bool is_on_ = false;
  WeakRef<ToggleGroup> group_;
  WeakRef<Graphic> checkmark_;
};

}  // namespace engine
