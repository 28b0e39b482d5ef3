// The hand that brings the crosshair onto a target: Fitts's law for the time a move takes, a
// stroke that overshoots and then settles on the target, never an instant jump, and a moving
// target followed a step behind. The hand is closed round a simulated view: every motion it
// answers turns the view by exactly that much.
#include "autoplay/human/fitts_aim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using autoplay::FittsAim;

constexpr float kStep = 1.0f / 60.0f;

struct Trace {
  std::vector<glm::vec2> errors;  // target minus view, after each step
  double settled_at = -1.0;       // first time the error came within half the width and stayed there
  bool crossed = false;           // the view went past the target along the way
};

// Aims from a view at the origin at a target at `target(t)`, `width` across, for `seconds`.
Trace aim(std::uint64_t seed, const std::function<glm::vec2(double)>& target, float width, double seconds = 2.0) {
  FittsAim hand(seed);
  glm::vec2 view(0.0f);
  Trace run;
  const glm::vec2 first = target(0.0);
  double inside_since = -1.0;
  for (int i = 0; i * kStep < seconds; ++i) {
    const double t = i * kStep;
    view += hand.step(target(t) - view, width, t, kStep);
    const glm::vec2 error = target(t + kStep) - view;
    run.errors.push_back(error);
    if (glm::dot(error, first) < 0.0f) run.crossed = true;
    if (glm::length(error) <= width * 0.5f) {
      if (inside_since < 0.0) inside_since = t + kStep;
    } else {
      inside_since = -1.0;
    }
  }
  // Settled: inside from some time on to the end of the run.
  run.settled_at = inside_since;
  return run;
}

glm::vec2 still(glm::vec2 at, double) { return at; }

TEST(FittsAim, MovementTimeGrowsOneSlopePerBitOfDifficulty) {
  const FittsAim::Settings s;
  struct Row {
    double distance, width, bits;
  };
  for (const Row& r : {Row{0.0, 1.0, 0.0}, Row{1.0, 1.0, 1.0}, Row{3.0, 1.0, 2.0}, Row{14.0, 2.0, 3.0}, Row{31.0, 1.0, 5.0}})
    EXPECT_NEAR(FittsAim::movement_time(r.distance, r.width, s), s.intercept + s.slope * r.bits, 1e-9)
        << r.distance << " over " << r.width;
}

TEST(FittsAim, ReachingTakesLongerTheFartherAndSmallerTheTarget) {
  struct Target {
    float distance, width;
  };
  // Index of difficulty 1, 3 and 5 bits: the average time to settle must grow with it.
  const Target targets[] = {{1.0f, 1.0f}, {7.0f, 1.0f}, {62.0f, 2.0f}};
  double previous = 0.0;
  for (const Target& t : targets) {
    double sum = 0.0;
    const int seeds = 12;
    for (int seed = 1; seed <= seeds; ++seed) {
      const Trace run = aim(static_cast<std::uint64_t>(seed), [&](double d) { return still({t.distance, 0.0f}, d); },
                          t.width);
      ASSERT_GT(run.settled_at, 0.0) << "seed " << seed << " never settled on " << t.distance << "/" << t.width;
      sum += run.settled_at;
    }
    const double mean = sum / seeds;
    EXPECT_GT(mean, previous) << t.distance << " over " << t.width;
    previous = mean;
  }
}

TEST(FittsAim, AStrokeUsuallyOvershootsThenSettlesOnTheTarget) {
  int crossed = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    const Trace run = aim(static_cast<std::uint64_t>(seed), [](double d) { return still({30.0f, 4.0f}, d); }, 1.5f, 2.5);
    if (run.crossed) ++crossed;
    ASSERT_GT(run.settled_at, 0.0) << "seed " << seed;
    // Once settled it stays on the target (a steady hand, a little tremor).
    EXPECT_LT(run.settled_at, 1.6) << "seed " << seed;
    EXPECT_LE(glm::length(run.errors.back()), 0.75f) << "seed " << seed;
  }
  EXPECT_GE(crossed, 14) << "most strokes go past the target before coming back";
}

TEST(FittsAim, NeverJumpsOntoTheTarget) {
  for (int seed = 1; seed <= 10; ++seed) {
    const Trace run = aim(static_cast<std::uint64_t>(seed), [](double d) { return still({40.0f, 0.0f}, d); }, 1.0f, 0.2);
    // After one step the hand has hardly started; after a tenth of a second it is still far off.
    EXPECT_GT(glm::length(run.errors[0]), 38.0f) << "seed " << seed;
    EXPECT_GT(glm::length(run.errors[5]), 10.0f) << "seed " << seed;
  }
  // Even a target right beside the crosshair takes a few steps.
  const Trace near = aim(3, [](double d) { return still({2.0f, 0.0f}, d); }, 0.5f, 0.5);
  EXPECT_GT(glm::length(near.errors[0]), 1.5f);
}

TEST(FittsAim, AMovingTargetIsFollowedAStepBehind) {
  // A soldier walking across the view at 6 degrees a second, starting 10 degrees off.
  const auto walking = [](double t) { return glm::vec2(10.0f + 6.0f * static_cast<float>(t), 0.0f); };
  const Trace run = aim(4, walking, 1.5f, 3.0);
  const glm::vec2 late = run.errors.back();
  EXPECT_GT(late.x, 0.0f) << "the view trails the target";
  EXPECT_LT(late.x, 1.5f) << "but keeps up with it";
}

TEST(FittsAim, ATargetThatJumpsGetsANewStroke) {
  FittsAim hand(5);
  glm::vec2 view(0.0f);
  glm::vec2 target(20.0f, 0.0f);
  for (int i = 0; i < 90; ++i) view += hand.step(target - view, 1.0f, i * kStep, kStep);
  EXPECT_EQ(hand.strokes(), 1);
  target = glm::vec2(-25.0f, 5.0f);  // another soldier, far off
  for (int i = 90; i < 200; ++i) view += hand.step(target - view, 1.0f, i * kStep, kStep);
  EXPECT_EQ(hand.strokes(), 2);
  EXPECT_LE(glm::length(target - view), 0.5f);
}

}  // namespace
