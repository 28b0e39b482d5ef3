// What the client tells the game its controls are called: the bound keys and buttons on a
// keyboard and mouse, the fixed layout of a gamepad, nothing on a touch screen (the game words
// its own on-screen buttons); and the input mapper telling the engine which device is in use as
// the player picks one up.
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "platform_sdl/control_labels.hpp"
#include "platform_sdl/input_mapper.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace client {
namespace {

namespace n = engine::input_names;
using engine::InputDevice;

// One row of the table: the label a device must show for a control under the default bindings. The
// name ends up in the generated test's name, so it has to be unique and made of letters, digits
// and underscores only.
struct LabelCase {
  const char* name;
  InputDevice device;
  std::string_view control;
  const char* label;  // empty: no label at all
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LabelCase. A failure then shows the row's name instead of a dump of its bytes.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

// The keyboard rows spell out KeyBindings::defaults(), so a changed default binding needs its row
// changed too.
const LabelCase kLabelCases[] = {
    {"KeysMove", InputDevice::KeyboardMouse, n::kMove, "W A S D"},
    {"KeysLook", InputDevice::KeyboardMouse, n::kLook, "Mouse"},
    {"KeysFire", InputDevice::KeyboardMouse, n::kFire, "Left mouse button"},
    {"KeysAim", InputDevice::KeyboardMouse, n::kAim, "Right mouse button"},
    {"KeysReload", InputDevice::KeyboardMouse, n::kReload, "R"},
    {"KeysGrenade", InputDevice::KeyboardMouse, n::kGrenade, "G"},
    {"KeysInjection", InputDevice::KeyboardMouse, n::kInjection, "H"},
    {"KeysPause", InputDevice::KeyboardMouse, n::kPause, "Escape"},
    {"PadMove", InputDevice::Gamepad, n::kMove, "Left stick"},
    {"PadLook", InputDevice::Gamepad, n::kLook, "Right stick"},
    {"PadFire", InputDevice::Gamepad, n::kFire, "Right trigger"},
    {"PadAim", InputDevice::Gamepad, n::kAim, "Left trigger"},
    {"PadGrenade", InputDevice::Gamepad, n::kGrenade, "Left bumper"},
    {"PadPause", InputDevice::Gamepad, n::kPause, "Start button"},
    {"TouchFire", InputDevice::Touch, n::kFire, ""},
    {"TouchMove", InputDevice::Touch, n::kMove, ""},
};

class DefaultLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(DefaultLabels, NameEachControlAsThePlayerSeesIt) {
  const LabelCase& c = GetParam();
  const auto labels = control_labels(c.device, KeyBindings::defaults());
  const auto found = labels.find(c.control);
  // No label means the control is missing from the map altogether; an entry holding an empty
  // string would fail here.
  if (*c.label == '\0') {
    EXPECT_EQ(found, labels.end());
  } else {
    // ASSERT leaves the test at once, so the end iterator is not dereferenced on the next line.
    ASSERT_NE(found, labels.end());
    EXPECT_EQ(found->second, c.label);
  }
}

// The row's name becomes the last part of the test's name, as in
// Devices/DefaultLabels.NameEachControlAsThePlayerSeesIt/KeysMove.
INSTANTIATE_TEST_SUITE_P(Devices, DefaultLabels, ::testing::ValuesIn(kLabelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlLabels, FollowTheKeysThePlayerBound) {
  KeyBindings bindings = KeyBindings::defaults();
  bindings.bind(Action::Fire, Trigger::of_key(SDLK_f));
  bindings.bind(Action::Grenade, Trigger::of_mouse(SDL_BUTTON_MIDDLE));
  // The move label joins four keys, so rebinding forward alone replaces only the first: "W A S D"
  // becomes "Up A S D".
  bindings.bind(Action::MoveForward, Trigger::of_key(SDLK_UP));
  // A default-built trigger leaves the action without a key. On the keyboard the control then
  // keeps its entry and reads "not bound", unlike on touch, where the entry is absent.
  bindings.bind(Action::Injection, Trigger{});
  const auto labels = control_labels(InputDevice::KeyboardMouse, bindings);
  EXPECT_EQ(labels.at(std::string(n::kFire)), "F");
  EXPECT_EQ(labels.at(std::string(n::kGrenade)), "Middle mouse button");
  EXPECT_EQ(labels.at(std::string(n::kMove)), "Up A S D");
  EXPECT_EQ(labels.at(std::string(n::kInjection)), "not bound");
}

// Only the type and the key code are filled in. The state field stays 0, which is SDL_RELEASED,
// even for a press, so the type alone tells a press from a release.
SDL_Event key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

SDL_Event pad_button(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  return e;
}

// SDL gives axis values from -32768 to 32767, so the 1500 used below is under 5% of the stick's
// travel and 30000 is about 92%.
SDL_Event pad_axis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}

TEST(DeviceInUse, FollowsTheDeviceThePlayerLastPickedUp) {
  engine::Engine engine;
  engine::Input& input = engine::Input::of(engine);
  InputMapper mapper(input, nullptr);
  mapper.set_touch_mode(false);
  mapper.set_play_mode(true);
  // No event has been handled yet: the device and its labels must already be in place after the
  // two mode calls.
  EXPECT_EQ(input.device(), InputDevice::KeyboardMouse);
  EXPECT_EQ(input.control_label(n::kFire), "Left mouse button");

  // A stick resting inside its dead zone is no one; a push is the player.
  mapper.handle(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 1500));
  EXPECT_EQ(input.device(), InputDevice::KeyboardMouse);
  mapper.handle(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 30000));
  EXPECT_EQ(input.device(), InputDevice::Gamepad);
  EXPECT_EQ(input.control_label(n::kFire), "Right trigger");

  mapper.handle(pad_button(SDL_CONTROLLER_BUTTON_A, false));
  mapper.handle(key(SDLK_g, true));
  EXPECT_EQ(input.device(), InputDevice::KeyboardMouse);
  EXPECT_EQ(input.control_label(n::kGrenade), "G");
  // G is still held down here, so a press on the pad takes over without waiting for the keyboard
  // to be let go.
  mapper.handle(pad_button(SDL_CONTROLLER_BUTTON_X, true));
  EXPECT_EQ(input.device(), InputDevice::Gamepad);

  // New bindings are told at once.
  mapper.handle(key(SDLK_g, false));
  KeyBindings bindings = KeyBindings::defaults();
  bindings.bind(Action::Grenade, Trigger::of_key(SDLK_q));
  mapper.set_bindings(bindings);
  // The pad was the last device pressed, so a key press makes sure the keyboard is in use before
  // its label is read. W serves because its own binding is unchanged.
  mapper.handle(key(SDLK_w, true));
  EXPECT_EQ(input.control_label(n::kGrenade), "Q");
}

TEST(DeviceInUse, InTouchModeTheMouseIsAFingerAndTheScreenIsTheDevice) {
  engine::Engine engine;
  engine::Input& input = engine::Input::of(engine);
  InputMapper mapper(input, nullptr);
  mapper.set_touch_mode(true);
  mapper.set_play_mode(true);
  EXPECT_EQ(input.device(), InputDevice::Touch);
  // The same key press that brings the keyboard back outside touch mode must leave the device
  // alone here.
  mapper.handle(key(SDLK_w, true));
  EXPECT_EQ(input.device(), InputDevice::Touch);
  EXPECT_TRUE(input.control_label(n::kFire).empty()) << "the game words its own on-screen buttons";
  // A gamepad picked up is a gamepad, even on a touch screen.
  mapper.handle(pad_button(SDL_CONTROLLER_BUTTON_A, true));
  EXPECT_EQ(input.device(), InputDevice::Gamepad);
}

}  // namespace
}  // namespace client
