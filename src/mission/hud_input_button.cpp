/*
 * Turns pointer presses into presses of a virtual button, with held_ pairing each press with a
 * single release.
 */
#include "mission/hud_input_button.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"

namespace mission {

void HudInputButton::on_pointer_down(const engine::PointerEvent&) {
  if (buttonName.empty()) return;
  engine::Input& input = engine::Input::of(engine());
  // A tap leaves held_ false, so the pointer-up that follows releases nothing.
  if (tapOnly) {
    input.tap(buttonName);
    return;
  }
  if (held_) return;
  held_ = true;
  input.press_button(buttonName);
}

void HudInputButton::on_pointer_up(const engine::PointerEvent&) {
  if (!held_) return;
  held_ = false;
  engine::Input::of(engine()).release_button(buttonName);
}

void HudInputButton::on_start() {
  if (!engine::Input::of(engine()).touch_screen()) entity().set_active(false);
}

void HudInputButton::on_disabled() {
  if (!held_) return;
  // Cleared here so that a pointer-up arriving later does not release the button a second time.
  held_ = false;
  engine::Input::of(engine()).release_button(buttonName);
}

}  // namespace mission
