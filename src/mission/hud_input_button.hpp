#pragma once
// An on-screen button that holds one of the game's virtual buttons ("Fire", "Aim", "Reload",
// "Jump", ...) while a finger is on it, so the HUD drives the rig through the same inputs as a
// keyboard or a script.
#include "engine/component.hpp"
#include "engine/ui/pointer_events.hpp"

#include <string>

namespace mission {

class HudInputButton : public engine::Component,
                       public engine::PointerDownListener,
                       public engine::PointerUpListener {
 public:
  /// The virtual button held (see engine/input/input_names.hpp).
  std::string buttonName;
  /// True: a press only taps the button (down one frame, up the next) instead of holding it.
  bool tapOnly = false;

  /// On a screen without touch the keyboard, mouse and pad do this button's work, so it hides.
  void on_start() override;
  void on_pointer_down(const engine::PointerEvent& event) override;
  void on_pointer_up(const engine::PointerEvent& event) override;
  /// A hidden or disabled button lets go of what it held.
  void on_disabled() override;

  bool IsHeld() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace mission
