/*
 * Drives an animator on a headless engine and checks its states, parameters, transitions, fades
 * and timed events. Each test gets a new engine and a new graph, changes parameters or calls play
 * and cross_fade, then advances the clock in steps of a sixtieth of a second, and the animator
 * moves on during those steps. State times are normalized, so 1 is the end of a state whatever its
 * length. Conditions are looked at during a step, so a changed parameter shows its effect only
 * after the next one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"

namespace {

using engine::AnimationCondition;
using engine::AnimationGraph;
using engine::Animator;

// The number after a state's name is its length in seconds, and true makes it loop. Idle and
// Insert last one second, so their normalized time equals the seconds played.
std::shared_ptr<AnimationGraph> rig_controller() {
  auto c = std::make_shared<AnimationGraph>();
  c->add_state("Idle", 1.0f, true)
      .add_state("Fire", 0.5f)
      .add_state("SwichtGun", 0.6f)
      .add_state("Insert", 1.0f)
      .add_state("Throw", 0.5f)
      .add_int("Reload")
      .add_int("UpperState")
      .add_bool("dialogue")
      .add_float("Blend", 0.5f)
      .add_trigger("Grenade");
  return c;
}

// Members are built in the order they are declared: the runner and the body need the engine, and
// the animator needs the body. Keep that order.
struct AnimatorFixture : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
  engine::Entity& body = engine.create_entity("Body");
  Animator& animator = body.add<Animator>();

  // Builds a new graph for every test, so transitions and events added in one never reach another.
  void SetUp() override { animator.set_controller(rig_controller()); }
};

TEST_F(AnimatorFixture, StartsInTheDefaultStateWithDefaultParameters) {
  EXPECT_EQ(animator.current_state().name, "Idle");
  EXPECT_FLOAT_EQ(animator.get_float("Blend"), 0.5f);
  EXPECT_FALSE(animator.get_bool("dialogue"));
  runner.run_game_seconds(0.25);
  // The tolerance is a little over one step of 1/60 s, so rounding to whole steps does not fail
  // the test.
  EXPECT_NEAR(animator.current_state().normalized_time, 0.25f, 0.02f);
}

// The capture has to be in place before the mistakes are made. Setting an undeclared parameter
// three times gives one warning, because the first call declares it.
TEST_F(AnimatorFixture, ParametersReadBackAndMistakesAreLoggedOnce) {
  engine::log::Capture capture;
  animator.set_integer("Reload", 2);
  animator.set_bool("dialogue", true);
  EXPECT_EQ(animator.get_integer("Reload"), 2);
  EXPECT_TRUE(animator.get_bool("dialogue"));

  animator.set_bool("state", true);  // not declared: declared now, with a warning
  animator.set_bool("state", false);
  animator.set_bool("state", true);
  EXPECT_TRUE(animator.get_bool("state"));
  EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                          [](const std::string& l) { return l.find("'state' does not exist") != std::string::npos; }),
            1);

  // A parameter keeps its declared type: the bool is refused, and the integer still reads 2.
  animator.set_bool("Reload", true);  // an integer: refused
  EXPECT_EQ(animator.get_integer("Reload"), 2);
  EXPECT_TRUE(capture.contains("'Reload' is a integer, not a bool"));

  animator.set_trigger("Grenade");
  EXPECT_TRUE(animator.is_trigger_set("Grenade"));
  animator.reset_trigger("Grenade");
  EXPECT_FALSE(animator.is_trigger_set("Grenade"));
}

// A fade of 0.2 s takes 12 steps, so it is still running after 6 and over after 13. Until it ends,
// the old state stays current and the new one is reported as next.
TEST_F(AnimatorFixture, CrossFadeBlendsIntoTheNewState) {
  runner.step(10);
  animator.cross_fade("Insert", 0.2f);
  EXPECT_TRUE(animator.is_in_transition());
  EXPECT_EQ(animator.current_state().name, "Idle");
  EXPECT_EQ(animator.next_state().name, "Insert");
  animator.cross_fade("Insert", 0.2f);  // already fading there: nothing changes
  runner.step(6);
  EXPECT_TRUE(animator.is_in_transition());
  runner.step(7);
  EXPECT_FALSE(animator.is_in_transition());
  EXPECT_EQ(animator.current_state().name, "Insert");
  // The new state's time starts with the fade and not at its end, so all 13 steps count: 13/60 of
  // a one-second state.
  EXPECT_NEAR(animator.current_state().normalized_time, 13.0f / 60.0f, 1e-3f) << "Insert ran during the fade";
  EXPECT_FALSE(animator.next_state().valid());
  EXPECT_EQ(animator.entered_states().back(), "Insert");
}

// Without a time, playing the state that is already running is ignored, so calling it repeatedly
// does not hold it on its first frame. An explicit 0 restarts it.
TEST_F(AnimatorFixture, PlayKeepsARunningStateUnlessGivenATime) {
  animator.play("SwichtGun");
  runner.step(12);
  const float t = animator.current_state().normalized_time;
  animator.play("SwichtGun");
  EXPECT_FLOAT_EQ(animator.current_state().normalized_time, t);
  animator.play("SwichtGun", -1, 0.0f);  // "from its start"
  EXPECT_FLOAT_EQ(animator.current_state().normalized_time, 0.0f);
}

TEST_F(AnimatorFixture, AnUnknownStateIsLoggedOnceAndIgnored) {
  engine::log::Capture capture;
  animator.play("Fly");
  animator.cross_fade("Fly", 0.3f);
  EXPECT_EQ(animator.current_state().name, "Idle");
  // Two different calls name the same missing state, and the second adds no further line.
  EXPECT_EQ(capture.lines().size(), 1u);
}

// Covers three kinds of transition: an integer condition, a trigger from any state, and a return
// that waits for its exit time.
TEST_F(AnimatorFixture, ParameterTransitionsFollowTheirConditions) {
  animator.add_transition("Idle", "Fire", AnimationCondition::int_equals("UpperState", 1));
  engine::AnimationTransition throw_on_trigger;
  throw_on_trigger.from = std::string(AnimationGraph::kAnyState);
  throw_on_trigger.to = "Throw";
  throw_on_trigger.conditions = {AnimationCondition::trigger("Grenade")};
  animator.add_transition(throw_on_trigger);
  engine::AnimationTransition back;
  back.from = "Throw";
  back.to = "Idle";
  // Makes the way back wait until Throw has reached normalized time 1, its end.
  back.has_exit_time = true;
  back.exit_time = 1.0f;
  animator.add_transition(back);

  runner.step();
  EXPECT_EQ(animator.current_state().name, "Idle");
  animator.set_integer("UpperState", 1);
  runner.step();
  EXPECT_EQ(animator.current_state().name, "Fire");
  // Put back to 0 so that the later return to Idle does not lead straight into Fire again.
  animator.set_integer("UpperState", 0);

  animator.set_trigger("Grenade");
  runner.step();
  EXPECT_EQ(animator.current_state().name, "Throw");
  EXPECT_FALSE(animator.is_trigger_set("Grenade")) << "the transition used the trigger up";
  // Throw lasts 0.5 s, or 30 steps. After 29 it is just short of its exit time, and two more carry
  // it past.
  runner.step(29);
  EXPECT_EQ(animator.current_state().name, "Throw");
  runner.step(2);
  EXPECT_EQ(animator.current_state().name, "Idle") << "back once the throw has played";
}

TEST_F(AnimatorFixture, ACodeConditionCanDriveATransition) {
  bool go = false;
  // The condition holds go by reference, so the animator must not be advanced once this test body
  // has ended. A fade of 0 makes the change complete within one step.
  animator.add_transition("Idle", "Insert", [&go](const Animator&) { return go; }, 0.0f);
  runner.step(3);
  EXPECT_TRUE(animator.is_in_state("Idle"));
  go = true;
  runner.step();
  EXPECT_TRUE(animator.is_in_state("Insert"));
}

struct EventCase {
  const char* name;
  const char* state;
  // Normalized position of the event within the state, from 0 at the start to 1 at the end.
  float at;
  double seconds;
  int expected;
};

class TimedEvents : public AnimatorFixture, public ::testing::WithParamInterface<EventCase> {};

TEST_P(TimedEvents, FireOncePerPass) {
  const auto& c = GetParam();
  int fired = 0;
  animator.add_event(c.state, c.at, [&fired] { ++fired; });
  // Entering with an explicit time of 0 starts a new pass even when the state is already running,
  // as Idle is, so an event at 0 counts on entry.
  animator.play(c.state, -1, 0.0f);
  runner.run_game_seconds(c.seconds);
  EXPECT_EQ(fired, c.expected);
}

// In 3.2 s the one-second Idle passes 0.5 three times, passes its end three times, and is at its
// start four times, at 0, 1, 2 and 3 s. Fire does not loop, so its events come once; Insert only
// gets to 0.5 of the 0.9 needed.
INSTANTIATE_TEST_SUITE_P(Animator, TimedEvents,
                         ::testing::Values(EventCase{"MiddleOfALoop", "Idle", 0.5f, 3.2, 3},
                                           EventCase{"StartOfALoopIncludingEntry", "Idle", 0.0f, 3.2, 4},
                                           EventCase{"EndOfALoop", "Idle", 1.0f, 3.2, 3},
                                           EventCase{"OnceInAStateThatDoesNotLoop", "Fire", 0.5f, 3.2, 1},
                                           EventCase{"AtTheEndOfAStateThatDoesNotLoop", "Fire", 1.0f, 3.2, 1},
                                           EventCase{"NotYetReached", "Insert", 0.9f, 0.5, 0}),
                         [](const auto& info) { return info.param.name; });

// The level-up screen's animation calls operations of its object at its key frames.
struct KeyFrameListener : engine::Component {
  std::vector<std::string> heard;
  void on_create() override {
    on_message("PlayMedal", [this](const std::any&) { heard.push_back("PlayMedal"); });
    // any_cast throws when the payload is not exactly a std::string, so whoever adds the event
    // must pass one and not a bare literal.
    on_message("PlayNext", [this](const std::any& a) { heard.push_back("PlayNext " + std::any_cast<std::string>(a)); });
  }
};

TEST_F(AnimatorFixture, MessageEventsReachTheObjectsComponents) {
  auto& listener = body.add<KeyFrameListener>();
  animator.add_event("Insert", 0.25f, "PlayMedal");
  animator.add_event("Insert", 0.75f, "PlayNext", std::string("level 2"));
  animator.play("Insert");
  // Runs past the end of the one-second state, which shows that both messages come once, in order
  // of time.
  runner.run_game_seconds(1.5);
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"PlayMedal", "PlayNext level 2"}));
}

// Leaving the state inside a callback must drop the events still due in the same advance, or
// "second" would fire for a state no longer playing.
TEST_F(AnimatorFixture, ACallbackThatChangesTheStateEndsTheOtherEvents) {
  std::vector<std::string> fired;
  animator.add_event("SwichtGun", 0.2f, [&] {
    fired.push_back("first");
    animator.play("Insert", -1, 0.0f);
  });
  animator.add_event("SwichtGun", 0.4f, [&] { fired.push_back("second"); });
  animator.play("SwichtGun", -1, 0.0f);
  // Calls update directly to get one big advance: 0.5 s of a 0.6 s state reaches about 0.83,
  // beyond both 0.2 and 0.4.
  animator.update(0.5f);  // passes both in one advance
  EXPECT_EQ(fired, std::vector<std::string>{"first"});
  EXPECT_TRUE(animator.is_in_state("Insert"));
}

// The animator's own speed multiplies the time it is given, and the time basis decides whether the
// game clock's speed counts as well.
TEST_F(AnimatorFixture, SpeedAndTheClockDecideHowFastStatesRun) {
  animator.set_speed(0.0f);
  runner.step(30);
  EXPECT_FLOAT_EQ(animator.current_state().normalized_time, 0.0f);
  animator.set_speed(2.0f);
  engine.clock().set_speed(0.0f);
  runner.step(30);
  EXPECT_FLOAT_EQ(animator.current_state().normalized_time, 0.0f) << "a paused game stops normal animators";
  animator.time_basis = Animator::TimeBasis::RealTime;
  runner.step(15);
  // 15 steps are 0.25 s of real time; at speed 2 that is half of the one-second Idle.
  EXPECT_NEAR(animator.current_state().normalized_time, 0.5f, 1e-4f) << "menus animate while the game is paused";
  animator.set_speed(-1.0f);
  // A negative speed is refused and the last valid one stays.
  EXPECT_FLOAT_EQ(animator.speed(), 2.0f);
}

TEST_F(AnimatorFixture, ADisabledAnimatorStandsStill) {
  animator.set_enabled(false);
  // Half a second passes, which would take an enabled animator to 0.5.
  runner.step(30);
  EXPECT_FLOAT_EQ(animator.current_state().normalized_time, 0.0f);
}

// No controller is set on this animator: controller() supplies a graph of its own to fill in.
TEST_F(AnimatorFixture, AnimatorsBuildTheirOwnControllerInCode) {
  auto& door = engine.create_entity("Door").add<Animator>();
  door.controller().add_state("Closed", 1.0f, true).add_state("Open", 0.5f).add_bool("state");
  door.add_transition("Closed", "Open", AnimationCondition::is_true("state"), 0.1f);
  door.set_bool("state", true);
  // One step of 1/60 s starts the 0.1 s fade without finishing it, so Open is still the next state
  // and not the current one.
  runner.step();
  EXPECT_TRUE(door.is_in_transition());
  EXPECT_EQ(door.next_state().name, "Open");
}

}  // namespace
