/*
 * Builds the hint rows by walking one fixed table, whose order is the order of the rows, and picks
 * the wording for each from the input device. Off touch the input's own label is used, with a
 * fallback when it has none; on touch the table's wording stands unless the input supplies a
 * label.
 */
#include "mission/controls_hint.hpp"

#include "engine/input/input.hpp"

#include <string_view>

namespace mission {
namespace {

namespace n = engine::input_names;

struct HintControl {
  std::string_view action;
  std::string_view control;  // the input's control name
  std::string_view on_touch;  // the mission's own on-screen control
};

// The touch wording names the HUD's buttons by their captions.
constexpr HintControl kControls[] = {
    {"Move", n::kMove, "Drag on the left"},
    {"Look", n::kLook, "Drag on the right"},
    {"Fire", n::kFire, "FIRE button"},
    {"Aim", n::kAim, "AIM button"},
    {"Reload", n::kReload, "RELOAD button"},
    {"Grenade", n::kGrenade, "GRENADE button"},
    {"Heal", n::kInjection, "HEAL button"},
    {"Pause", n::kPause, "II at the top right"},
};

constexpr std::string_view kAutomaticFireOnTouch = "Automatic: aim at him";
constexpr std::string_view kUnlabelled = "not bound";

}  // namespace

std::vector<ControlsHintRow> controls_hint(const engine::Input& input, bool automatic_fire) {
  std::vector<ControlsHintRow> rows;
  const bool touch = input.device() == engine::InputDevice::Touch;
  for (const HintControl& c : kControls) {
    std::string_view control;
    if (touch) {
      // Automatic fire changes the Fire row alone: "FIRE button" becomes "Automatic: aim at him",
      // while Aim still reads "AIM button".
      control = c.control == n::kFire && automatic_fire ? kAutomaticFireOnTouch : c.on_touch;
      // A touch client that names its controls itself is believed.
      if (const std::string_view label = input.control_label(c.control); !label.empty()) control = label;
    } else {
      control = input.control_label(c.control);
      if (control.empty()) control = kUnlabelled;
    }
    rows.push_back({std::string(c.action), std::string(control)});
  }
  return rows;
}

std::string controls_hint_text(const std::vector<ControlsHintRow>& rows) {
  std::string text;
  for (const ControlsHintRow& row : rows) {
    // The break goes before every row but the first, so the text has no trailing newline and an
    // empty list gives an empty string.
    if (!text.empty()) text += '\n';
    text += row.action + ": " + row.control;
  }
  return text;
}

}  // namespace mission
