// Device events become the engine's virtual buttons, axes and pointers, and nothing else: keys and
// mouse in play, the pointer in the menus, touch fingers, and a gamepad. Runs without a window:
// the events are made by hand and the engine's frame applies them.
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform_sdl/input_mapper.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace client {
namespace {

namespace n = engine::input_names;

// Only the type and the key symbol are filled in; the rest stays zero, including key.state and the
// scancode. A down event made here therefore still has state 0, so a mapper that took the
// direction from state, or the key from the scancode, would fail these tests.
SDL_Event key(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}
// x and y are window pixels counted from the top-left. They default to 0 for tests whose mapper
// has no interface to hit, where the place of a click makes no difference.
SDL_Event mouse_button(Uint8 button, bool down, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// value is SDL's raw signed 16-bit reading: sticks run from -32768 to 32767 with up and left
// negative, triggers from 0 to 32767.
SDL_Event pad_axis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  return e;
}
SDL_Event pad_button(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  return e;
}

// The mapper is driven directly: events go in through feed(), and the tests read the result from
// the engine's Input after frame(). Events fed before the same frame() land together in that one
// frame.
class InputMapperTest : public ::testing::Test {
 protected:
  // The null stands for the interface system, so this mapper finds no widgets under a click or
  // finger. Both sizes passed below are equal, so a window position differs from the engine's only
  // in its flipped y.
  InputMapperTest() : input(engine::Input::of(engine)), mapper(input, nullptr) {
    mapper.set_window_size({1280.0f, 720.0f}, {1280.0f, 720.0f});
  }
  /// Runs a frame, so what was fed is applied.
  void frame() { engine.step_frame(1.0f / 60.0f); }
  void feed(const SDL_Event& e) { mapper.handle(e); }

  // The order of these three matters: input refers into engine and mapper is built on input, so
  // engine has to be constructed first and destroyed last.
  engine::Engine engine;
  engine::Input& input;
  InputMapper mapper;
};

// Each row sets exactly one of button and axis; the test branches on whether button is null.
struct KeyCase {
  const char* name;
  SDL_Keycode key;
  const char* button;  // the virtual button it holds, or null for a movement axis
  const char* axis;
  // The axis reading expected while the key is down. Rows with a button carry 0 here and it is not
  // read.
  float value;
};

// The virtual names are spelled out as text instead of taken from input_names, so the rows pin the
// names themselves. W and S share one axis with opposite signs, as do A and D.
const KeyCase kKeyCases[] = {
    {"W", SDLK_w, nullptr, "Vertical", 1.0f},          {"S", SDLK_s, nullptr, "Vertical", -1.0f},
    {"A", SDLK_a, nullptr, "Horizontal", -1.0f},       {"D", SDLK_d, nullptr, "Horizontal", 1.0f},
    {"Shift", SDLK_LSHIFT, "Run", nullptr, 0.0f},      {"Ctrl", SDLK_LCTRL, "Crouch", nullptr, 0.0f},
    {"Space", SDLK_SPACE, "Jump", nullptr, 0.0f},      {"R", SDLK_r, "R", nullptr, 0.0f},
    {"B", SDLK_b, "B", nullptr, 0.0f},                 {"One", SDLK_1, "1", nullptr, 0.0f},
    {"Four", SDLK_4, "4", nullptr, 0.0f},              {"G", SDLK_g, "Grenade", nullptr, 0.0f},
    {"H", SDLK_h, "Injection", nullptr, 0.0f},         {"Escape", SDLK_ESCAPE, "Escape", nullptr, 0.0f},
};

// GoogleTest finds this by argument lookup and prints the case by name in its messages instead of
// dumping the struct's bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class KeyInPlay : public InputMapperTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyInPlay, HoldsItsVirtualButtonOrAxisUntilReleased) {
  const KeyCase& c = GetParam();
  // Play mode has to be on before the key is fed: in the menus a movement key does nothing.
  mapper.set_play_mode(true);
  feed(key(c.key, true));
  frame();
  if (c.button) {
    EXPECT_TRUE(input.was_pressed(c.button));
    EXPECT_TRUE(input.is_held(c.button));
  } else {
    EXPECT_FLOAT_EQ(input.axis(c.axis), c.value);
  }
  // The release is fed only after a frame has run, so that press and release fall in different
  // frames and each edge can be seen by itself.
  feed(key(c.key, false));
  frame();
  if (c.button) {
    EXPECT_TRUE(input.was_released(c.button));
    EXPECT_FALSE(input.is_held(c.button));
  } else {
    EXPECT_FLOAT_EQ(input.axis(c.axis), 0.0f);
  }
}

// The generated suffix must be unique and made of letters, digits or underscores, which is why the
// digit and modifier keys have names spelled as words.
INSTANTIATE_TEST_SUITE_P(DefaultKeys, KeyInPlay, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The axis has to come from all the keys still held, not from the last one pressed: W gives +1 and
// S gives -1, together 0, and letting go of W leaves S's -1 without S being pressed again.
TEST_F(InputMapperTest, OpposingMovementKeysCancelAndTheOtherRemains) {
  mapper.set_play_mode(true);
  feed(key(SDLK_w, true));
  feed(key(SDLK_s, true));
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kVertical), 0.0f);
  feed(key(SDLK_w, false));
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kVertical), -1.0f);
}

TEST_F(InputMapperTest, TheMouseFiresAimsLooksAndSwitchesWeaponsInPlay) {
  mapper.set_play_mode(true);
  feed(mouse_button(SDL_BUTTON_LEFT, true));
  feed(mouse_button(SDL_BUTTON_RIGHT, true));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.xrel = 10;
  // SDL's yrel grows downwards while the look axis grows upwards, so -5 here is expected as +5
  // times the scale.
  motion.motion.yrel = -5;  // the mouse moved up
  feed(motion);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  feed(wheel);
  frame();
  EXPECT_TRUE(input.is_held(n::kFire));
  EXPECT_TRUE(input.is_held(n::kAim));
  EXPECT_FLOAT_EQ(input.axis(n::kMouseX), 10 * InputMapper::kMouseScale);
  EXPECT_FLOAT_EQ(input.axis(n::kMouseY), 5 * InputMapper::kMouseScale);
  EXPECT_FLOAT_EQ(input.axis(n::kMouseScrollWheel), InputMapper::kWheelStep);
  EXPECT_EQ(input.pointer_count(), 0) << "in play the mouse is not a pointer";
  // Nothing is fed before this second frame, so a mouse axis that kept its last value would show
  // up here as a view that goes on turning.
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kMouseX), 0.0f) << "motion lasts one frame";
}

TEST_F(InputMapperTest, InTheMenusTheMouseIsAPointerAndOnlyEscapeActs) {
  mapper.set_play_mode(false);
  // y 20 from the top of a 720 pixel high window is 720 - 20 = 700 from the bottom, the value
  // expected below.
  feed(mouse_button(SDL_BUTTON_LEFT, true, 100, 20));
  feed(key(SDLK_w, true));
  feed(key(SDLK_ESCAPE, true));
  frame();
  ASSERT_EQ(input.pointer_count(), 1);
  // Window coordinates have their origin top-left; the engine's bottom-left.
  EXPECT_EQ(input.pointers()[0].position, glm::vec2(100.0f, 700.0f));
  EXPECT_FALSE(input.is_held(n::kFire));
  EXPECT_FLOAT_EQ(input.axis(n::kVertical), 0.0f);
  EXPECT_TRUE(input.was_pressed(n::kBack));
}

TEST_F(InputMapperTest, LeavingPlayLetsGoOfWhatWasHeld) {
  mapper.set_play_mode(true);
  feed(key(SDLK_w, true));
  feed(mouse_button(SDL_BUTTON_LEFT, true));
  frame();
  // Makes sure that something was held in the first place; without it the checks after the mode
  // change could pass for a press that never arrived.
  ASSERT_TRUE(input.is_held(n::kFire));
  // No key-up or button-up is fed: the mode change itself has to let go, and the next frame
  // applies it.
  mapper.set_play_mode(false);
  frame();
  EXPECT_FALSE(input.is_held(n::kFire));
  EXPECT_FLOAT_EQ(input.axis(n::kVertical), 0.0f);
}

TEST_F(InputMapperTest, ARebindingMovesTheActionToItsNewKey) {
  KeyBindings b = KeyBindings::defaults();
  b.bind(Action::Jump, Trigger::of_key(SDLK_j));
  // Fire moves from a mouse button to a key, so this also covers a rebinding across devices.
  b.bind(Action::Fire, Trigger::of_key(SDLK_f));
  mapper.set_bindings(b);
  mapper.set_play_mode(true);
  // The old triggers are tried alone first. Pressed together with the new ones, a leftover binding
  // could not be told from the new one.
  feed(key(SDLK_SPACE, true));
  feed(mouse_button(SDL_BUTTON_LEFT, true));
  frame();
  EXPECT_FALSE(input.is_held(n::kJump));
  EXPECT_FALSE(input.is_held(n::kFire));
  feed(key(SDLK_j, true));
  feed(key(SDLK_f, true));
  frame();
  EXPECT_TRUE(input.is_held(n::kJump));
  EXPECT_TRUE(input.is_held(n::kFire));
}

TEST_F(InputMapperTest, LosingFocusReleasesEverything) {
  mapper.set_play_mode(true);
  feed(key(SDLK_LSHIFT, true));
  feed(key(SDLK_d, true));
  frame();
  // Again no key-up is fed. A window without focus may never hear the release, so the mapper must
  // drop its held keys itself, for a button (Run) as well as for an axis.
  mapper.focus_lost();
  frame();
  EXPECT_FALSE(input.is_held(n::kRun));
  EXPECT_FLOAT_EQ(input.axis(n::kHorizontal), 0.0f);
}

struct BackCase {
  const char* name;
  bool play;
  bool pad;  ///< the pad's start button rather than the Escape key
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class BackButton : public InputMapperTest, public ::testing::WithParamInterface<BackCase> {};

// The mission pauses on the back button and resumes on it from the pause panel, which is outside
// play: both keys must press it in both modes.
TEST_P(BackButton, EscapeAndStartPressTheBackButtonInPlayAndInTheMenus) {
  mapper.set_play_mode(GetParam().play);
  // Sends the same press or release from whichever device the case names, so the checks below are
  // shared by all four cases.
  auto press = [&](bool down) {
    if (GetParam().pad) feed(pad_button(SDL_CONTROLLER_BUTTON_START, down));
    else feed(key(SDLK_ESCAPE, down));
  };
  press(true);
  frame();
  EXPECT_TRUE(input.was_pressed(n::kBack));
  // The press reaches the game in two forms, the virtual back button and this pause flag, and both
  // must follow the key down and up.
  EXPECT_TRUE(input.touch_controls().pause_tap);
  press(false);
  frame();
  EXPECT_FALSE(input.is_held(n::kBack));
  EXPECT_FALSE(input.touch_controls().pause_tap);
}

INSTANTIATE_TEST_SUITE_P(Keys, BackButton,
                         ::testing::Values(BackCase{"EscapeInPlay", true, false}, BackCase{"EscapeInTheMenus", false, false},
                                           BackCase{"StartInPlay", true, true}, BackCase{"StartInTheMenus", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Clicks on widgets in play ---

/// A button in the lower-left corner, 400 pixels square (window y 320 to 720), or one in the
/// middle of the screen, under the crosshair.
class PlayClicks : public InputMapperTest {
 protected:
  void add_button(bool in_the_middle) {
    engine::Entity& canvas = engine.create_entity("Canvas");
    canvas.add<engine::UiRoot>();
    engine::Entity& object = engine.create_entity("Button", &canvas);
    // A 100 pixel square around the centre, so it covers x 590 to 690 and y 310 to 410 of a 1280
    // by 720 screen.
    if (in_the_middle) engine::UiRect::of(object).set_layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    else engine::UiRect::of(object).set_layout({0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
    object.add<engine::Image>();
    object.add<engine::Button>().on_click.add_listener([this] { ++clicks; });
    frame();  // laid out
  }

  engine::UiSystem& ui = engine::UiSystem::of(engine);
  // A second mapper on the same Input, this one able to see widgets. The base class's mapper is
  // not fed in these tests. It has no window size yet, so each test sets one before sending
  // events.
  InputMapper with_ui{input, &ui};
  int clicks = 0;
};

struct ClickCase {
  const char* name;
  bool captured;
  bool button_in_the_middle;
  glm::ivec2 at;  ///< window coordinates of the click (for a captured mouse, where its hidden cursor is)
  // True if the click belongs to the gun, false if the widget takes it. The pointer count and the
  // widget's clicks are expected to be the opposite.
  bool fires;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class PlayClick : public PlayClicks, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(PlayClick, AClickOnAWidgetIsTheWidgetsAndNeverTheGuns) {
  const ClickCase& c = GetParam();
  add_button(c.button_in_the_middle);
  with_ui.set_window_size({1280.0f, 720.0f}, {1280.0f, 720.0f});
  with_ui.set_play_mode(true);
  // For a captured mouse the widget is looked up at the crosshair, in the middle of the screen,
  // and not at the event's own position.
  with_ui.set_pointer_captured(c.captured);
  with_ui.handle(mouse_button(SDL_BUTTON_LEFT, true, c.at.x, c.at.y));
  frame();
  EXPECT_EQ(input.is_held(n::kFire), c.fires);
  // A click goes to one side only: either Fire is held and there is no pointer, or there is one
  // pointer and Fire stays up.
  EXPECT_EQ(input.pointer_count(), c.fires ? 0 : 1);
  with_ui.handle(mouse_button(SDL_BUTTON_LEFT, false, c.at.x, c.at.y));
  frame();
  EXPECT_FALSE(input.is_held(n::kFire));
  // A press the widget took must not end as a release of Fire either, since the game never saw
  // that press.
  EXPECT_EQ(input.was_released(n::kFire), c.fires);
  EXPECT_EQ(clicks, c.fires ? 0 : 1) << "the widget's own click";
}

// The corner button covers window x 0 to 400 and y 320 to 720, so 100, 600 is on it and 900, 100
// is not. In the last case the click's own position, 1200, 50, is far from the middle button, yet
// the button gets it because the crosshair is over it.
INSTANTIATE_TEST_SUITE_P(
    Places, PlayClick,
    ::testing::Values(ClickCase{"FreePointerOnTheWidget", false, false, {100, 600}, false},
                      ClickCase{"FreePointerBesideIt", false, false, {900, 100}, true},
                      // Captured, the hidden cursor may have drifted anywhere: the click is the crosshair's.
                      ClickCase{"CapturedWithTheCursorOverTheWidget", true, false, {100, 600}, true},
                      ClickCase{"CapturedWithTheWidgetUnderTheCrosshair", true, true, {1200, 50}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeChangeCase {
  const char* name;
  bool press_in_play;  ///< else pressed in the menus, released in play
};

void PrintTo(const ModeChangeCase& c, std::ostream* os) { *os << c.name; }

class PressAcrossAModeChange : public PlayClicks, public ::testing::WithParamInterface<ModeChangeCase> {};

// A pause or a resume can come between the press and the release: the release goes where the
// press went, and the gun never hears either.
TEST_P(PressAcrossAModeChange, IsReleasedWhereItWent) {
  add_button(false);
  with_ui.set_window_size({1280.0f, 720.0f}, {1280.0f, 720.0f});
  with_ui.set_play_mode(GetParam().press_in_play);
  with_ui.handle(mouse_button(SDL_BUTTON_LEFT, true, 100, 600));
  frame();
  ASSERT_EQ(input.pointer_count(), 1);
  // The mode flips while the button is still down, so the mapper has to remember where the press
  // went; the mode at the time of the release would send it to the wrong place.
  with_ui.set_play_mode(!GetParam().press_in_play);
  with_ui.handle(mouse_button(SDL_BUTTON_LEFT, false, 100, 600));
  frame();
  // A pointer is still listed in the frame in which it ends, marked as ended, so the interface can
  // see it come up. It is gone one frame later.
  ASSERT_EQ(input.pointer_count(), 1);
  EXPECT_TRUE(input.pointers()[0].ended_this_frame) << "the pointer came up";
  frame();
  EXPECT_EQ(input.pointer_count(), 0);
  EXPECT_FALSE(input.was_pressed(n::kFire));
  EXPECT_FALSE(input.was_released(n::kFire));
}

INSTANTIATE_TEST_SUITE_P(Modes, PressAcrossAModeChange,
                         ::testing::Values(ModeChangeCase{"PressedInPlayReleasedInTheMenus", true},
                                           ModeChangeCase{"PressedInTheMenusReleasedInPlay", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayClicks, OtherButtonsOnAWidgetReachNeitherTheGameNorTheWidget) {
  add_button(false);
  with_ui.set_window_size({1280.0f, 720.0f}, {1280.0f, 720.0f});
  with_ui.set_play_mode(true);
  // Over bare ground in play this button would aim. On a widget it is swallowed, and it makes no
  // pointer.
  with_ui.handle(mouse_button(SDL_BUTTON_RIGHT, true, 100, 600));
  frame();
  EXPECT_FALSE(input.is_held(n::kAim));
  EXPECT_EQ(input.pointer_count(), 0);
  // The release has to be swallowed as well, or the game would hear the end of an aim that never
  // began.
  with_ui.handle(mouse_button(SDL_BUTTON_RIGHT, false, 100, 600));
  frame();
  EXPECT_FALSE(input.was_released(n::kAim));
  EXPECT_EQ(clicks, 0);
}

// --- Touch ---

TEST_F(InputMapperTest, AThumbOnTheLeftIsTheMovementStick) {
  mapper.set_touch_mode(true);
  mapper.set_play_mode(true);
  feed(finger(SDL_FINGERDOWN, 7, 0.15f, 0.7f));  // lower left
  // 200 / 1280 turns a drag of 200 pixels into SDL's fraction. That is further than the stick
  // reaches, so the axis stops at exactly 1. The height is unchanged, so the vertical axis stays
  // near 0.
  feed(finger(SDL_FINGERMOTION, 7, 0.15f + 200.0f / 1280.0f, 0.7f));
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kHorizontal), 1.0f) << "pushed past the stick's reach to the right";
  EXPECT_NEAR(input.axis(n::kVertical), 0.0f, 1e-5f);
  EXPECT_EQ(input.pointer_count(), 0) << "the stick's finger is not an interface pointer";
  feed(finger(SDL_FINGERUP, 7, 0.3f, 0.7f));
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kHorizontal), 0.0f);
}

TEST_F(InputMapperTest, AFingerDraggedOnTheRightLooks) {
  mapper.set_touch_mode(true);
  mapper.set_play_mode(true);
  // 0.7 of 1280 is x 896, on the right side. The touch only sets the starting point; the look
  // comes from the distance moved afterwards.
  feed(finger(SDL_FINGERDOWN, 3, 0.7f, 0.5f));
  frame();
  // 100 pixels right and 50 up. The 50 is subtracted because touch y grows downwards, and the look
  // axis is expected to be positive for it.
  feed(finger(SDL_FINGERMOTION, 3, 0.7f + 100.0f / 1280.0f, 0.5f - 50.0f / 720.0f));
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kMouseX), 100.0f * TouchLayer::kLookScale);
  EXPECT_FLOAT_EQ(input.axis(n::kMouseY), 50.0f * TouchLayer::kLookScale) << "dragging up looks up";
}

TEST_F(InputMapperTest, AFingerOnAWidgetPressesTheWidgetNotTheStick) {
  engine::UiSystem& ui = engine::UiSystem::of(engine);
  engine::Entity& canvas = engine.create_entity("Canvas");
  canvas.add<engine::UiRoot>();
  engine::Entity& button = engine.create_entity("Button", &canvas);
  engine::UiRect::of(button).set_layout({0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 400});
  // An Image alone, with no engine::Button, is enough for the widget to claim the finger.
  button.add<engine::Image>();
  // Lays the widget out before the finger arrives, so that it has a place on the screen to be hit.
  frame();
  InputMapper with_ui(input, &ui);
  with_ui.set_window_size({1280.0f, 720.0f}, {1280.0f, 720.0f});
  with_ui.set_touch_mode(true);
  with_ui.set_play_mode(true);
  // The point is 128, 648 in window pixels, inside the widget's x 0 to 400 and y 320 to 720.
  with_ui.handle(finger(SDL_FINGERDOWN, 1, 0.1f, 0.9f));  // inside the widget, in the stick's corner
  frame();
  EXPECT_EQ(input.pointer_count(), 1);
  EXPECT_FALSE(with_ui.touch().stick().has_value());
}

// --- Gamepad ---

TEST_F(InputMapperTest, TheGamepadDrivesTheSameButtonsAndAxes) {
  mapper.set_play_mode(true);
  feed(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
  // SDL reports a stick pushed up as negative, so both vertical axes must be turned round to give
  // +1.
  feed(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, -32767));        // pushed up: forward
  feed(pad_axis(SDL_CONTROLLER_AXIS_RIGHTY, -32767));       // pushed up: look up
  // The trigger is an analogue axis that has to act as a button: 30000 of 32767, about 0.92,
  // counts as held, and 0 lets go.
  feed(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
  feed(pad_button(SDL_CONTROLLER_BUTTON_A, true));
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kHorizontal), 1.0f);
  EXPECT_FLOAT_EQ(input.axis(n::kVertical), 1.0f);
  EXPECT_FLOAT_EQ(input.axis(n::kJoystickLookY), 1.0f);
  EXPECT_TRUE(input.is_held(n::kFire));
  EXPECT_TRUE(input.is_held(n::kJump));
  // About 0.06 of full travel. It must read as exactly 0, so that a stick that does not rest quite
  // at its centre does not make the player drift.
  feed(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 2000));  // inside the dead zone
  feed(pad_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
  frame();
  EXPECT_FLOAT_EQ(input.axis(n::kHorizontal), 0.0f);
  EXPECT_FALSE(input.is_held(n::kFire));
}

TEST_F(InputMapperTest, InTheMenusTheGamepadMovesACursorThatPressesWithA) {
  mapper.set_play_mode(false);
  feed(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
  // The cursor moves by stick and elapsed time in update(), which frame() does not call: frame()
  // steps only the engine.
  mapper.update(0.1f);
  feed(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
  ASSERT_TRUE(mapper.gamepad_cursor().has_value());
  // 640 is half the window's width, so the cursor must have moved to the right of the middle.
  EXPECT_GT(mapper.gamepad_cursor()->x, 640.0f);
  feed(pad_button(SDL_CONTROLLER_BUTTON_A, true));
  frame();
  ASSERT_EQ(input.pointer_count(), 1);
  // The two are compared without a flip, so the cursor is already in the engine's coordinates,
  // with y counted from the bottom.
  EXPECT_EQ(input.pointers()[0].position, *mapper.gamepad_cursor());
  EXPECT_FALSE(input.is_held(n::kJump)) << "A presses the cursor, not the jump";
}

}  // namespace
}  // namespace client
