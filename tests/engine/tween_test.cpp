/*
 * Checks the easing curves and the tweens that move, scale, turn, fade and recolour objects over
 * time. The tween tests start a tween on the engine, step a headless runner by whole frames of 0.1
 * seconds, and then read the object back. Nothing moves between steps, so the expected values
 * follow from the frame count alone. Callbacks count or record what happened, which shows when a
 * tween updates, completes or stays silent.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/text.hpp"

#include <cmath>
#include <vector>

namespace {

using engine::Ease;
using engine::Entity;
using engine::Tween;

struct EaseCase {
  Ease ease;
  // The curve's value at half progress, which tells curves apart that share the same ends.
  float midpoint;
};

// The midpoints follow from the formulas: InCubic gives 0.5 cubed, 0.125, and OutCubic mirrors it
// as 1 - 0.125. InExpo is 2 to the power -5, 0.03125. InBack dips below zero and OutBack
// overshoots one, while the in-out curves all cross at 0.5.
const EaseCase kEaseCases[] = {
    {Ease::Linear, 0.5f},        {Ease::InQuad, 0.25f},      {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},    {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},    {Ease::InQuart, 0.0625f},   {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},    {Ease::InExpo, 0.03125f},   {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},     {Ease::InBack, -0.0876975f}, {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},
};

class EaseTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTest, EndsExactlyAndPassesTheMidpoint) {
  const EaseCase& c = GetParam();
  // The ends are compared exactly, because a tween has to land on its target. A bare 1 - 2^(-10t)
  // would stop at about 0.999 for OutExpo.
  EXPECT_EQ(engine::ease_value(c.ease, 0.0f), 0.0f);
  EXPECT_EQ(engine::ease_value(c.ease, 1.0f), 1.0f);
  EXPECT_NEAR(engine::ease_value(c.ease, 0.5f), c.midpoint, 1e-5f);
  EXPECT_EQ(engine::ease_value(c.ease, -3.0f), 0.0f) << "progress is clamped";
  EXPECT_EQ(engine::ease_value(c.ease, 7.0f), 1.0f);
  // NaN progress counts as not started; plain clamping with comparisons could let it through into
  // positions.
  EXPECT_EQ(engine::ease_value(c.ease, std::nanf("")), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Curves, EaseTest, ::testing::ValuesIn(kEaseCases), [](const auto& info) {
  std::string n(engine::ease_name(info.param.ease));
  // GoogleTest parameter names may not contain hyphens, so they are taken out of the curve's name.
  std::erase(n, '-');
  return n;
});

TEST(EaseTest, DefaultIsOutQuad) { EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad); }

class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.1f;  // ten frames a second keep the arithmetic exact enough
  // Declared ahead of runner and object, which are both built from it.
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1, kFrame};
  Entity& object = engine.create_entity("Panel");
};

TEST_F(TweenTest, MovesOverItsDurationAndCompletesOnceExactlyAtTheTarget) {
  int completed = 0;
  glm::vec3 at_complete{0.0f};
  Tween::move_local(object, {10, 20, 0}, 1.0f).set_ease(Ease::Linear).set_on_complete([&] {
    ++completed;
    // Recorded inside the callback, which proves that the target was already written when
    // completion was reported.
    at_complete = object.transform().local_position;
  });
  EXPECT_TRUE(Tween::is_tweening(object));
  // Five frames are 0.5 of 1 second, so a linear move to 10 stands at 5.
  runner.step(5);
  EXPECT_NEAR(object.transform().local_position.x, 5.0f, 1e-4f);
  runner.step(5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(at_complete, glm::vec3(10, 20, 0));
  // Further frames must not fire the callback again.
  runner.step(10);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(Tween::is_tweening(object));
  EXPECT_EQ(Tween::of(engine).running_count(), 0u);
}

TEST_F(TweenTest, RealTimeRunsWhilePausedAndGameTimeWaits) {
  Entity& paused_menu = engine.create_entity("PauseMenu");
  Tween::scale(object, {2, 2, 2}, 0.5f);
  Tween::scale(paused_menu, {2, 2, 2}, 0.5f).set_use_real_time();
  engine.clock().set_speed(0.0f);
  // One real second passes, twice what the real-time tween needs, while game time does not
  // advance.
  runner.step(10);
  EXPECT_EQ(object.transform().local_scale, glm::vec3(1.0f)) << "game time stands still";
  EXPECT_EQ(paused_menu.transform().local_scale, glm::vec3(2.0f));
  engine.clock().set_speed(1.0f);
  // The waiting tween still needs its full 0.5 seconds, so the pause used up none of it.
  runner.step(5);
  EXPECT_EQ(object.transform().local_scale, glm::vec3(2.0f));
}

TEST_F(TweenTest, DelayWaitsAndTakesTheStartValueWhenItBegins) {
  std::vector<float> seen;
  // With frames of 0.1 the delay of 0.25 runs out during the third frame, which carries its spare
  // 0.05 seconds into the motion.
  Tween::move_local_x(object, 100.0f, 0.2f).set_delay(0.25f).set_ease(Ease::Linear).set_on_update([&](float p) {
    seen.push_back(p);
  });
  runner.step(1);
  object.transform().local_position.x = 50.0f;  // moved by someone else during the delay
  runner.step(1);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(object.transform().local_position.x, 50.0f);
  runner.step(1);  // 0.05 s into the motion
  // A quarter of the 0.2 seconds has passed, so x is 50 + 0.25 * (100 - 50) = 62.5. Had the start
  // been taken when the tween was made, it would be 25.
  EXPECT_NEAR(object.transform().local_position.x, 62.5f, 1e-3f);
  runner.step(2);
  EXPECT_EQ(object.transform().local_position.x, 100.0f);
  // Updates came in frames three, four and five; the delay itself reports none.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TweenTest, StopsSilentlyWhenItsTargetIsDestroyed) {
  int updates = 0, completed = 0;
  Tween::move_local(object, {1, 0, 0}, 1.0f).set_on_update([&](float) { ++updates; }).set_on_complete([&] {
    ++completed;
  });
  runner.step(2);
  EXPECT_EQ(updates, 2);
  engine.destroy(object);
  // Far past the tween's end, yet neither callback runs and the tween is dropped from the count.
  runner.step(20);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(Tween::of(engine).running_count(), 0u);

  Entity& owner = engine.create_entity("Owner");
  int calls = 0;
  // The call belongs to its owner and dies with it, so a callback is not run for an object that is
  // gone.
  Tween::delayed_call(owner, 0.5f, [&] { ++calls; });
  runner.step(1);
  engine.destroy(owner);  // before the call is due
  runner.step(10);
  EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, RelativeMovesAddUpAndCancelStops) {
  // Both moves run at once on the same position. Since they add their own shares instead of
  // writing absolute positions, the result is (200, 300 - 100) whatever their lengths and curves.
  Tween::move_by(object, {0, 300, 0}, 0.5f).set_ease(Ease::InOutCubic);
  Tween::move_by(object, {200, -100, 0}, 0.3f);
  runner.step(5);
  EXPECT_NEAR(object.transform().local_position.x, 200.0f, 1e-3f);
  EXPECT_NEAR(object.transform().local_position.y, 200.0f, 1e-3f);

  const float x_before = object.transform().local_position.x;
  Tween::move_local_y(object, -500.0f, 1.0f);
  runner.step(2);
  // Leaves the object where it is, partway through, with no jump to the target.
  Tween::cancel(object);
  const float stopped = object.transform().local_position.y;
  runner.step(20);
  EXPECT_EQ(object.transform().local_position.y, stopped);
  EXPECT_EQ(object.transform().local_position.x, x_before) << "a one-axis move leaves the others";

  int completed = 0;
  auto handle = Tween::scale_y(object, 0.0f, 1.0f).set_on_complete([&] { ++completed; });
  // Passing true finishes the tween instead: the target is applied and the completion callback
  // runs.
  handle.cancel(true);
  EXPECT_EQ(object.transform().local_scale, glm::vec3(1, 0, 1));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(handle.is_running());
}

TEST_F(TweenTest, RotateAroundTurnsAddUp) {
  // A ray image kept turning by short overlapping turns, one started every frame.
  for (int i = 0; i < 10; ++i) {
    Tween::rotate_around(object, {0, 0, 1}, -2.0f, 0.1f);
    runner.step(1);
  }
  // Leaves time for the last turn to finish. Ten turns of -2 degrees make -20, which reads back as
  // 340.
  runner.step(2);
  const float z = object.transform().local_euler_angles().z;
  EXPECT_NEAR(z, 340.0f, 1e-2f);
}

TEST_F(TweenTest, AlphaFindsTheGroupTheGraphicOrTheChildren) {
  auto& group = engine.create_entity("Group").add<engine::UiGroup>();
  auto& image = engine.create_entity("Fade").add<engine::Image>();
  Entity& buttons = engine.create_entity("TopButtons");
  auto& a = engine.create_entity("A", &buttons).add<engine::Image>();
  auto& b = engine.create_entity("B", &buttons).add<engine::Text>();
  // The children start at different alphas, and both must reach 1 through their parent, which has
  // neither a group nor a graphic.
  a.set_alpha(0.0f);
  b.set_alpha(0.5f);
  Tween::alpha(group.entity(), 0.0f, 0.25f);
  Tween::alpha(image.entity(), 0.25f, 0.25f);
  Tween::alpha(buttons, 1.0f, 0.25f).set_ease(Ease::OutExpo);
  // The delay equals the fade's length, and both tweens aim at alpha 0.25, so the exact check
  // after three frames holds even though the recolouring has begun.
  Tween::color(image.entity(), {0, 0, 1, 0.25f}, 0.45f).set_delay(0.25f);
  runner.step(3);
  EXPECT_EQ(group.alpha, 0.0f);
  EXPECT_EQ(image.color.a, 0.25f);
  EXPECT_EQ(a.color.a, 1.0f);
  EXPECT_EQ(b.color.a, 1.0f);
  // Eight frames in total are 0.8 seconds, past the delay and duration of 0.25 + 0.45.
  runner.step(5);
  EXPECT_EQ(image.color, glm::vec4(0, 0, 1, 0.25f));
}

TEST_F(TweenTest, AnchoredMoveOnAnInterfaceObject) {
  Entity& canvas = engine.create_entity("Canvas");
  canvas.add<engine::UiRoot>();
  Entity& bar = engine.create_entity("BottomBar", &canvas);
  auto& rt = engine::UiRect::of(bar);
  // Puts the bar 800 units below its resting place. Back at zero offset its centre sits at half
  // the screen's height, 360 of 720.
  rt.set_anchor_offset({0, -800});
  Tween::move_anchored(bar, {0, 0}, 0.25f).set_ease(Ease::InOutCubic);
  runner.step(3);
  EXPECT_EQ(rt.anchor_offset(), glm::vec2(0, 0));
  EXPECT_NEAR(rt.screen_rect({1280, 720}).center().y, 360.0f, 1e-3f);
}

TEST_F(TweenTest, ValuesPingPongAndZeroDuration) {
  std::vector<float> values;
  // Two frames up and two frames back give 5, 10, 5, 0. This tween belongs to the engine and not
  // to an object.
  Tween::value(engine, 0.0f, 10.0f, 0.2f, [&](float v) { values.push_back(v); })
      .set_ease(Ease::Linear)
      .set_loop_ping_pong(1);
  runner.step(4);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_NEAR(values[0], 5.0f, 1e-4f);
  EXPECT_NEAR(values[1], 10.0f, 1e-4f);
  EXPECT_NEAR(values[2], 5.0f, 1e-4f);
  EXPECT_EQ(values[3], 0.0f) << "a ping-pong ends where it began";

  int done = 0;
  // Zero duration still waits for the next step, then applies the target and completes once.
  Tween::scale(object, {0, 0, 0}, 0.0f).set_on_complete([&] { ++done; });
  runner.step(1);
  EXPECT_EQ(object.transform().local_scale, glm::vec3(0.0f));
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, TweensStartedInACallbackBeginNextFrame) {
  // A chained sequence: each step starts the next one when it ends.
  std::vector<long long> frames;
  Tween::delayed_call(object, 0.1f, [&] {
    frames.push_back(engine.clock().frame_count());
    // A zero delay is due at once but still waits a frame, so a chain of such calls cannot run
    // endlessly within a single step.
    Tween::delayed_call(object, 0.0f, [&] { frames.push_back(engine.clock().frame_count()); });
  });
  runner.step(3);
  ASSERT_EQ(frames.size(), 2u);
  // Compared with the first recorded frame, so the test does not depend on where counting starts.
  EXPECT_EQ(frames[1], frames[0] + 1);
}

}  // namespace
