#pragma once
// A terminal that is pressed: a tap on it in view (mission::TerminalTap) or the player walking up
// to it fires `onDoorPress`, in the order the handlers were added.
#include "engine/component.hpp"

#include <functional>
#include <vector>

namespace mission {

class DoorPress : public engine::Component {
 public:
  std::vector<std::function<void()>> onDoorPress;
  /// The player walking up to the terminal presses it.
  bool pressOnPlayerTouch = true;

  /// Fires every handler; answers how many ran.
  int Press();
  int presses() const { return presses_; }

  void on_trigger_enter(engine::Collider& other) override;

 private:
  int presses_ = 0;
};

}  // namespace mission
