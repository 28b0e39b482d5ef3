// The controls hint worded for the device in use: the keys and buttons the client labels on a
// keyboard and mouse or a gamepad, the mission's own on-screen buttons on a touch screen (where
// automatic fire has no button to press), and never a stick or a drag on a desktop.
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "mission/controls_hint.hpp"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace {

using engine::InputDevice;
using Labels = std::map<std::string, std::string, std::less<>>;

// The labels the desktop client gives for the default key bindings and for a gamepad.
const Labels kKeyboardLabels = {{"Move", "W A S D"},  {"Look", "Mouse"},        {"Fire", "Left mouse button"},
                                {"Aim", "Right mouse button"}, {"Reload", "R"}, {"Grenade", "G"},
                                {"Injection", "H"},       {"Pause", "Escape"}};
const Labels kGamepadLabels = {{"Move", "Left stick"},    {"Look", "Right stick"}, {"Fire", "Right trigger"},
                               {"Aim", "Left trigger"},   {"Reload", "X button"},  {"Grenade", "Left bumper"},
                               {"Injection", "Right bumper"}, {"Pause", "Start button"}};

struct HintCase {
  const char* name;
  InputDevice device;
  Labels labels;
  bool automatic_fire;
  const char* text;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

const HintCase kHintCases[] = {
    {"KeyboardAndMouse", InputDevice::KeyboardMouse, kKeyboardLabels, true,
     "Move: W A S D\nLook: Mouse\nFire: Left mouse button\nAim: Right mouse button\nReload: R\nGrenade: G\n"
     "Heal: H\nPause: Escape"},
    {"KeyboardRebound", InputDevice::KeyboardMouse,
     Labels{{"Move", "Up Left Down Right"}, {"Look", "Mouse"}, {"Fire", "F"}, {"Aim", "Mouse button 4"},
            {"Reload", "R"}, {"Grenade", "Middle mouse button"}, {"Injection", "Q"}, {"Pause", "P"}},
     false,
     "Move: Up Left Down Right\nLook: Mouse\nFire: F\nAim: Mouse button 4\nReload: R\nGrenade: Middle mouse button\n"
     "Heal: Q\nPause: P"},
    {"KeyboardWithAnUnboundAction", InputDevice::KeyboardMouse,
     Labels{{"Move", "W A S D"}, {"Look", "Mouse"}, {"Fire", "Left mouse button"}}, false,
     "Move: W A S D\nLook: Mouse\nFire: Left mouse button\nAim: not bound\nReload: not bound\nGrenade: not bound\n"
     "Heal: not bound\nPause: not bound"},
    {"Gamepad", InputDevice::Gamepad, kGamepadLabels, true,
     "Move: Left stick\nLook: Right stick\nFire: Right trigger\nAim: Left trigger\nReload: X button\n"
     "Grenade: Left bumper\nHeal: Right bumper\nPause: Start button"},
    {"TouchManualFire", InputDevice::Touch, {}, false,
     "Move: Drag on the left\nLook: Drag on the right\nFire: FIRE button\nAim: AIM button\nReload: RELOAD button\n"
     "Grenade: GRENADE button\nHeal: HEAL button\nPause: II at the top right"},
    {"TouchAutomaticFire", InputDevice::Touch, {}, true,
     "Move: Drag on the left\nLook: Drag on the right\nFire: Automatic: aim at him\nAim: AIM button\n"
     "Reload: RELOAD button\nGrenade: GRENADE button\nHeal: HEAL button\nPause: II at the top right"},
};

class ControlsHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(ControlsHint, NamesTheControlsOfTheDeviceInUse) {
  const HintCase& c = GetParam();
  engine::Engine engine;
  engine::Input& input = engine::Input::of(engine);
  input.set_device(c.device);
  input.set_control_labels(c.labels);
  const std::string text = mission::controls_hint_text(mission::controls_hint(input, c.automatic_fire));
  EXPECT_EQ(text, c.text);
  // A desktop player is never told of sticks, drags or the touch screen's buttons.
  if (c.device == InputDevice::KeyboardMouse)
    for (const char* touch_word : {"stick", "Drag", "FIRE", "HEAL"})
      EXPECT_EQ(text.find(touch_word), std::string::npos) << touch_word;
}

INSTANTIATE_TEST_SUITE_P(Devices, ControlsHint, ::testing::ValuesIn(kHintCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
