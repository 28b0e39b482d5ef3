#pragma once
// Keeps at most one of its toggles on (radio buttons: the quality levels, the fire modes).
#include "engine/object.hpp"
#include "engine/ui/ui_behaviour.hpp"

#include <vector>

namespace engine {

class Toggle;

class ToggleGroup final : public UiBehaviour {
 public:
  /// False: the toggle that is on cannot be switched off by pressing it again.
  bool allow_switch_off = false;

  bool any_toggles_on() const;
  std::vector<Toggle*> active_toggles() const;
  /// Switches every toggle off (each hears its change), even when switching off is not allowed.
  void set_all_toggles_off();

  // Kept by Toggle::set_group.
  void register_toggle(Toggle& toggle);
  void unregister_toggle(Toggle& toggle);
  /// `toggle` came on: the others go off.
  void notify_toggle_on(Toggle& toggle, bool send_callback);

 private:
  std::vector<WeakRef<Toggle>> toggles_;
};

}  // namespace engine
