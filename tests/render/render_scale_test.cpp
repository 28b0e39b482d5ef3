// The render scale under the frame budget: the player's chosen scale is the ceiling, the quality's
// floor the lowest it goes, and frames over or well under the budget move it between the two.
#include "render/render_scale.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace render {
namespace {

constexpr float kBudget = 16.0f;

/// `frames` frames of `ms` each.
void run(RenderScale& scale, int frames, double ms) {
  for (int i = 0; i < frames; ++i) scale.report(ms);
}

struct CeilingCase {
  const char* name;
  float floor, ceiling;
  float want_ceiling, want_floor;
};

TEST(RenderScaleTest, TheChosenScaleIsTheCeilingAndTheFloorStaysUnderIt) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  const CeilingCase cases[] = {
      {"full size", 0.6f, 1.0f, 1.0f, 0.6f},
      {"a lowered choice", 0.6f, 0.8f, 0.8f, 0.6f},
      {"a choice under the floor holds", 0.6f, 0.5f, 0.5f, 0.5f},
      {"below the lowest", 0.1f, 0.1f, 0.25f, 0.25f},
      {"above the full size", 0.6f, 3.0f, 1.0f, 0.6f},
      {"not a number", 0.6f, kNan, 1.0f, 0.6f},
      {"an infinite choice", 0.6f, std::numeric_limits<float>::infinity(), 1.0f, 0.6f},
  };
  for (const CeilingCase& c : cases) {
    RenderScale scale;
    scale.configure(c.floor, kBudget, c.ceiling);
    EXPECT_FLOAT_EQ(scale.ceiling(), c.want_ceiling) << c.name;
    EXPECT_FLOAT_EQ(scale.floor(), c.want_floor) << c.name;
    EXPECT_FLOAT_EQ(scale.scale(), c.want_ceiling) << c.name << ": a frame starts at the ceiling";
    // Far over the budget (but no hitch): down to the floor, never under it.
    run(scale, 200, kBudget * 2.5);
    EXPECT_FLOAT_EQ(scale.scale(), c.want_floor) << c.name;
    // Well under it for long: back up to the ceiling, never over it.
    run(scale, 3000, kBudget * 0.3);
    EXPECT_FLOAT_EQ(scale.scale(), c.want_ceiling) << c.name;
  }
}

// A lone long frame (a scene loading) is a hitch and moves nothing; frames many budgets long one
// after another are what drawing costs on a slow machine, and take the scale down to the floor.
TEST(RenderScaleTest, LongFramesInARowAreTheCostNotHitches) {
  struct Case {
    const char* name;
    int long_frames, then_normal;
    bool lowered;
  };
  const Case cases[] = {
      {"hitches between good frames", 1, 10, false},
      {"two hitches at once", RenderScale::kHitchFrames, 10, false},
      {"a slow machine's every frame", 300, 0, true},
  };
  for (const Case& c : cases) {
    RenderScale scale;
    scale.configure(0.5f, kBudget, 1.0f);
    for (int round = 0; round < 30; ++round) {
      run(scale, c.long_frames, kBudget * 8.0);
      run(scale, c.then_normal, kBudget * 0.9);
    }
    if (c.lowered) EXPECT_FLOAT_EQ(scale.scale(), 0.5f) << c.name;
    else EXPECT_FLOAT_EQ(scale.scale(), 1.0f) << c.name;
  }
}

TEST(RenderScaleTest, WithoutABudgetTheChoiceHolds) {
  RenderScale scale;
  scale.configure(0.5f, 0.0f, 0.7f);
  run(scale, 200, 100.0);
  EXPECT_FLOAT_EQ(scale.scale(), 0.7f) << "fixed-time pictures follow the player's choice, not the machine";
}

TEST(RenderScaleTest, ANewChoiceIsDrawnAtOnce) {
  RenderScale scale;
  scale.configure(0.4f, kBudget, 1.0f);
  run(scale, 200, kBudget * 2.0);
  const float lowered = scale.scale();
  EXPECT_LT(lowered, 0.8f);
  // Choosing a smaller scale starts there; the budget goes on from it.
  scale.configure(0.4f, kBudget, 0.6f);
  EXPECT_FLOAT_EQ(scale.scale(), 0.6f);
  // The same choice again (the client sets it every frame) keeps what the budget found.
  run(scale, 200, kBudget * 2.0);
  const float again = scale.scale();
  scale.configure(0.4f, kBudget, 0.6f);
  EXPECT_FLOAT_EQ(scale.scale(), again);
  // Raising it again shows the new size at once.
  scale.configure(0.4f, kBudget, 1.0f);
  EXPECT_FLOAT_EQ(scale.scale(), 1.0f);
}

}  // namespace
}  // namespace render
