/*
 * Tests how fed input becomes the button, axis and pointer state that game code reads in a frame.
 * Input is fed by direct calls or by a script handed to play(), and either way it becomes visible
 * when the runner steps. The tests therefore feed first, step next and read last. Edges, deltas
 * and ended touches last for one frame, while held buttons and axes stay until something changes
 * them. The fixture gives each test its own engine, so nothing fed in one test is left for the
 * next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"

namespace {

using engine::Input;
using engine::InputScript;
using engine::PointerPhase;

// The engine is declared first because the runner and the input reference are both made from it.
struct InputFixture : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
  Input& input = Input::of(engine);

  // "H" held, "D" went down, "U" went up, "-" none of them.
  std::string state(std::string_view button) const {
    // The three flags are read independently, so they can combine: "HD" is the frame a press
    // arrives, and "DU" is a press and release within one frame, with nothing held at its end.
    std::string s;
    if (input.is_held(button)) s += 'H';
    if (input.was_pressed(button)) s += 'D';
    if (input.was_released(button)) s += 'U';
    return s.empty() ? "-" : s;
  }
};

// --- Buttons across frames, fed by a script ---------------------------------------------------

struct EdgeCase {
  const char* name;
  std::function<void(InputScript&)> build;
  // The length of this list also sets how many frames the test runs.
  std::vector<std::string> frames;  // the state of "Fire" after each frame
};

class ButtonEdges : public InputFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ButtonEdges, FollowTheScriptFrameByFrame) {
  InputScript script;
  GetParam().build(script);
  // The script is handed over before the first step, so its frame 0 is the first frame checked.
  input.play(std::move(script));
  for (std::size_t i = 0; i < GetParam().frames.size(); ++i) {
    runner.step();
    EXPECT_EQ(state("Fire"), GetParam().frames[i]) << "frame " << i;
  }
}

// A tap stays held for the frame it arrives in and is released on the next, hence "HD" then "U";
// an explicit press and release in the same frame gives "DU" instead. In TimedHold, 0.05 s is 3
// frames at 60 Hz, so three idle frames come first, then three held ones, then the release.
INSTANTIATE_TEST_SUITE_P(
    Input, ButtonEdges,
    ::testing::Values(
        EdgeCase{"Tap", [](InputScript& s) { s.at_frame(0, engine::InputEvent::tap("Fire")); }, {"HD", "U", "-"}},
        EdgeCase{"Hold",
                 [](InputScript& s) {
                   s.at_frame(1, engine::InputEvent::press("Fire")).at_frame(3, engine::InputEvent::release("Fire"));
                 },
                 {"-", "HD", "H", "U", "-"}},
        EdgeCase{"PressAndReleaseInOneFrame",
                 [](InputScript& s) {
                   s.at_frame(0, engine::InputEvent::press("Fire")).at_frame(0, engine::InputEvent::release("Fire"));
                 },
                 {"DU", "-"}},
        EdgeCase{"SecondPressWhileHeldIsNoEdge",
                 [](InputScript& s) {
                   // The button is never released in this script, so it stays "H" to the end; the
                   // second press adds no "D".
                   s.at_frame(0, engine::InputEvent::press("Fire")).at_frame(1, engine::InputEvent::press("Fire"));
                 },
                 {"HD", "H", "H"}},
        EdgeCase{"ReleaseWithoutPressIsNoEdge", [](InputScript& s) { s.at_frame(0, engine::InputEvent::release("Fire")); },
                 {"-", "-"}},
        EdgeCase{"TimedHold", [](InputScript& s) { s.hold(0.05, "Fire", 0.05); },  // 3 frames at 60 Hz
                 {"-", "-", "-", "HD", "H", "H", "U", "-"}},
        EdgeCase{"ReleaseAllLetsGo",
                 [](InputScript& s) {
                   // Letting go of everything gives the same "U" edge as a release of the button
                   // by name.
                   s.at_frame(0, engine::InputEvent::press("Fire")).at_frame(2, engine::InputEvent::release_all());
                 },
                 {"HD", "H", "U", "-"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(InputFixture, FeedingBetweenFramesIsSeenLikeTheScript) {
  input.tap("R");
  EXPECT_FALSE(input.is_held("R")) << "fed input waits for the next frame";
  // The tap counts as one pending item, although its press and its release show on two different
  // frames.
  EXPECT_EQ(input.pending_count(), 1u);
  runner.step();
  EXPECT_EQ(state("R"), "HD");
  runner.step();
  EXPECT_EQ(state("R"), "U");
}

// A component that presses a button during its update: the press is seen the frame after.
struct PressInUpdate : engine::Component {
  std::vector<std::string> seen;
  void on_frame() override {
    Input& input = Input::of(engine());
    // The press is tested before the hold because both are true on the frame a button goes down.
    // The state is recorded before the press below is fed.
    seen.push_back(input.was_pressed("Jump") ? "down" : input.is_held("Jump") ? "held" : "up");
    // The first update sees a frame count of 1, so the press is fed once. No release follows,
    // which is why the third entry is "held".
    if (engine().clock().frame_count() == 1) input.press_button("Jump");
  }
};

TEST_F(InputFixture, FeedingDuringAFrameTakesEffectNextFrame) {
  auto& probe = engine.create_entity("probe").add<PressInUpdate>();
  runner.step(3);
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"up", "down", "held"}));
}

TEST_F(InputFixture, TimedStepsCountRealTimeWhileTheGameIsPaused) {
  // At speed 0 game time stands still, so a script timed by game time would never reach its step.
  engine.clock().set_speed(0.0f);
  input.play(InputScript().tap(0.5, "Pause"));
  int frames = 0;
  // The limit of 100 frames turns a press that never comes into a failed check instead of an
  // endless loop.
  while (!input.was_pressed("Pause") && frames < 100) {
    runner.step();
    ++frames;
  }
  // The script starts on the first frame; 0.5 s later is 30 frames further at 60 Hz.
  EXPECT_EQ(frames, 31);
  // The script counts as finished once its last step is fed, here on the same frame the press is
  // seen.
  EXPECT_FALSE(input.is_playing_script());
}

TEST_F(InputFixture, BackKeyAnswersToItsNames) {
  input.tap("escape");
  runner.step();
  // The tap was fed as "escape", yet each spelling must answer, so callers may use whichever name
  // they have.
  for (const char* name : {"Escape", "escape", "back", "Back"}) EXPECT_TRUE(input.was_pressed(name)) << name;
  EXPECT_TRUE(input.touch_controls().pause_tap);
}

// --- The device in use and its labels ----------------------------------------------------------

TEST_F(InputFixture, TheDeviceIsATouchScreenWithNoLabelsUntilTheClientSaysOtherwise) {
  EXPECT_EQ(input.device(), engine::InputDevice::Touch);
  EXPECT_TRUE(input.control_label("Fire").empty());
  const auto before = input.controls_revision();

  input.set_device(engine::InputDevice::KeyboardMouse);
  // "back" is one of the back key's names, so its label must be found under the others too.
  input.set_control_labels({{"Fire", "Left mouse button"}, {"back", "Escape"}, {"Aim", ""}});
  EXPECT_EQ(input.device(), engine::InputDevice::KeyboardMouse);
  EXPECT_EQ(input.control_label("Fire"), "Left mouse button");
  // The back key's names are one control, as they are one button; an empty label is no label.
  EXPECT_EQ(input.control_label("Escape"), "Escape");
  EXPECT_EQ(input.control_label("escape"), "Escape");
  EXPECT_TRUE(input.control_label("Aim").empty());
  const auto changed = input.controls_revision();
  // Two things changed since the earlier reading, so only growth is checked, not an exact step.
  EXPECT_GT(changed, before);

  // Saying the same again is no change, so displays need not redraw.
  input.set_device(engine::InputDevice::KeyboardMouse);
  // This map differs from the first in form: it says "Escape" where that said "back" and leaves
  // out the empty "Aim". The meaning is the same, so the revision must not move.
  input.set_control_labels({{"Fire", "Left mouse button"}, {"Escape", "Escape"}});
  EXPECT_EQ(input.controls_revision(), changed);
  // A new set of labels replaces the old one, so an empty set clears them all and counts as a
  // change.
  input.set_control_labels({});
  EXPECT_TRUE(input.control_label("Fire").empty());
  EXPECT_GT(input.controls_revision(), changed);
}

// --- Axes ------------------------------------------------------------------------------------

TEST_F(InputFixture, HeldAxesStayAndDeltasLastOneFrame) {
  input.set_axis("Horizontal", 0.5f);
  // Deltas fed before the same frame add up, 2 + 1 = 3, and are back at 0 on the next frame. A set
  // axis keeps its value without being fed again.
  input.add_axis_delta("Mouse X", 2.0f);
  input.add_axis_delta("Mouse X", 1.0f);
  runner.step();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 3.0f);
  runner.step();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(input.axis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(input.axis("never fed"), 0.0f);
}

TEST_F(InputFixture, BadFeedIsRefusedWithAnError) {
  engine::log::Capture capture;
  input.set_axis("Horizontal", 0.25f);
  // The refused value must leave the 0.25 fed just before it in force, rather than reset the axis
  // to 0.
  input.set_axis("Horizontal", std::numeric_limits<float>::quiet_NaN());
  // One infinite coordinate is enough for the touch to be refused, so no pointer exists after the
  // step.
  input.pointer_down(1, {std::numeric_limits<float>::infinity(), 0.0f});
  input.press_button("");
  runner.step();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.25f);
  EXPECT_EQ(input.pointer_count(), 0);
  EXPECT_TRUE(capture.contains("not a number"));
  EXPECT_TRUE(capture.contains("without a button name"));
}

TEST_F(InputFixture, TouchControlsGatherTheFrame) {
  input.press_button("Fire");
  input.tap("Grenade");
  // Both axes at 1 would give a movement of length about 1.41; the controls bring it back to 1.
  input.set_axis("Horizontal", 1.0f);
  input.set_axis("Vertical", 1.0f);
  input.add_axis_delta("Mouse X", -4.0f);
  runner.step();
  const auto& t = input.touch_controls();
  EXPECT_TRUE(t.fire_held);
  EXPECT_TRUE(t.fire_tap);
  EXPECT_TRUE(t.grenade_action);
  EXPECT_FALSE(t.reload_tap);
  EXPECT_NEAR(glm::length(t.movement), 1.0f, 1e-6f) << "diagonal movement is no faster";
  EXPECT_FLOAT_EQ(t.look_delta.x, -4.0f);
  // With nothing new fed, the tap and grenade flags drop after their single frame. Fire stays held
  // because no release was given.
  runner.step();
  EXPECT_TRUE(input.touch_controls().fire_held);
  EXPECT_FALSE(input.touch_controls().fire_tap);
  EXPECT_FALSE(input.touch_controls().grenade_action);
}

// --- Pointers ----------------------------------------------------------------------------------

TEST_F(InputFixture, PointersKeepTheirIdsAndPhases) {
  // At 60 Hz a time of 1/60 falls on the second frame and 2/60 on the third, so each step below
  // has one known event. The ids are out of order on purpose of the checks: pointers are looked up
  // by id, not by position.
  input.play(InputScript()
                 .pointer_down(0.0, 7, {100, 100})
                 .pointer_down(0.0, 3, {500, 200})
                 .pointer_move(1.0 / 60, 7, {110, 120})
                 .pointer_up(2.0 / 60, 3, {505, 200}));
  runner.step();
  ASSERT_EQ(input.pointer_count(), 2);
  EXPECT_EQ(input.pointer(7)->phase, PointerPhase::Began);
  EXPECT_EQ(input.pointer(3)->phase, PointerPhase::Began);

  runner.step();
  EXPECT_EQ(input.pointer(7)->phase, PointerPhase::Moved);
  // The delta is measured from the previous frame, (110, 120) minus (100, 100), while the start
  // position keeps the place of the first touch.
  EXPECT_EQ(input.pointer(7)->delta, glm::vec2(10, 20));
  EXPECT_EQ(input.pointer(7)->start_position, glm::vec2(100, 100));
  EXPECT_EQ(input.pointer(3)->phase, PointerPhase::Stationary);

  runner.step();
  EXPECT_EQ(input.pointer(7)->phase, PointerPhase::Stationary);
  EXPECT_EQ(input.pointer(7)->delta, glm::vec2(0, 0));
  // A lifted touch must still be found for one frame, so that code reading once a frame can see it
  // end.
  ASSERT_NE(input.pointer(3), nullptr);
  EXPECT_EQ(input.pointer(3)->phase, PointerPhase::Ended);
  EXPECT_FALSE(input.pointer(3)->is_down());

  runner.step();
  EXPECT_EQ(input.pointer(3), nullptr) << "an ended touch is gone the frame after";
  EXPECT_EQ(input.pointer_count(), 1);
}

TEST_F(InputFixture, PointerMistakesOfADeviceAreSurvived) {
  engine::log::Capture capture;
  input.pointer_up(9, {1, 1});           // never went down
  input.pointer_down(1, {10, 10});
  input.pointer_down(1, {20, 10});       // down twice: taken as a move
  // This feeds kMaxPointers + 5 ids while pointer 1 already holds a place, so six of them find no
  // room. The pointers already down are kept, which is why pointer 1 is still there to check.
  for (int id = 100; id < 100 + static_cast<int>(Input::kMaxPointers) + 5; ++id) input.pointer_down(id, {0, 0});
  runner.step();
  EXPECT_EQ(input.pointer(9), nullptr);
  EXPECT_EQ(input.pointer(1)->position, glm::vec2(20, 10));
  EXPECT_EQ(input.pointer_count(), static_cast<int>(Input::kMaxPointers));
  EXPECT_TRUE(capture.contains("already down"));
  EXPECT_TRUE(capture.contains("more than"));
}

TEST_F(InputFixture, ATouchThatStartsAndEndsInOneFrameIsSeen) {
  input.pointer_down(2, {50, 50});
  input.pointer_up(2, {50, 50});
  runner.step();
  // Down and up were both fed before the step, yet the pointer survives for this frame with both
  // flags set; a single phase could not tell the two events apart.
  ASSERT_NE(input.pointer(2), nullptr);
  EXPECT_TRUE(input.pointer(2)->began_this_frame);
  EXPECT_TRUE(input.pointer(2)->ended_this_frame);
  runner.step();
  EXPECT_EQ(input.pointer_count(), 0);
}

TEST_F(InputFixture, ReleaseAllCancelsTouches) {
  input.pointer_down(4, {1, 2});
  input.set_axis("Vertical", 1.0f);
  runner.step();
  input.release_all();
  runner.step();
  // A touch cut off this way ends as Canceled, not Ended, so game code can tell it from a finger
  // that was lifted. The held axis returns to 0 as well.
  EXPECT_EQ(input.pointer(4)->phase, PointerPhase::Canceled);
  EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.0f);
}

}  // namespace
