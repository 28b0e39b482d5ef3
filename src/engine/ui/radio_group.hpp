#pragma once
// Keeps at most one of its toggles on (radio buttons: the quality levels, the fire modes).
#include "engine/object.hpp"
#include "engine/ui/widget.hpp"

#include <vector>

namespace engine {

class Toggle;

class RadioGroup final : public Widget {
 public:
  /// False: the toggle that is on cannot be switched off by pressing it again.
  bool allow_all_off = false;

  bool any_on() const;
  std::vector<Toggle*> toggles_on() const;
  /// Switches every toggle off (each hears its change), even when switching off is not allowed.
  void switch_all_off();

  // Kept by Toggle::set_group.
  void register_toggle(Toggle& toggle);
  void unregister_toggle(Toggle& toggle);
  /// `toggle` came on: the others go off.
  void toggle_came_on(Toggle& toggle, bool send_callback);

 private:
  std::vector<WeakRef<Toggle>> toggles_;
};

}  // namespace engine
