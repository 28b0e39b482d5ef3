#pragma once
// The few controls a newcomer needs, worded for the device in use: the keys and buttons as the
// client labels them (bound keys on a keyboard, the pad's sticks and triggers), or the mission's
// own on-screen buttons on a touch screen. The mission shows them at the start of a first mission
// and on its pause panel.
#include <string>
#include <vector>

namespace engine {
class Input;
}

namespace mission {

struct ControlsHintRow {
  /// What it does, as the hint names it ("Fire", "Heal").
  std::string action;
  /// What to press for it on the device in use ("Left mouse button", "HEAL button").
  std::string control;
};

/// Move, look, fire, aim, reload, grenade, heal and pause, in that order. `automatic_fire` words
/// the touch screen's fire row for the automatic fire mode (there is no fire button to press).
std::vector<ControlsHintRow> controls_hint(const engine::Input& input, bool automatic_fire);

/// The rows as text, one "action: control" per line (for logs and tests).
std::string controls_hint_text(const std::vector<ControlsHintRow>& rows);

}  // namespace mission
