/*
 * Checks that out-of-range quality settings end up as a usable value: a requested level of 7
 * becomes 3, and -1 becomes 0.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/quality.hpp"

namespace {

using engine::Quality;

TEST(Quality, LevelsAreClampedToTheFour) {
  engine::Engine engine;
  Quality& quality = Quality::of(engine);
  EXPECT_EQ(&Quality::of(engine), &quality) << "one per engine";
  struct Case {
    int requested, level;
    const char* name;
  } cases[] = {{0, 0, "Low"}, {3, 3, "Ultra"}, {4 - 2, 2, "High"}, {-1, 0, "Low"}, {7, 3, "Ultra"}};
  for (const auto& c : cases) {
    // Read anew for each case because the five share one Quality, so one early change cannot
    // satisfy the later checks.
    const auto revision = quality.revision();
    quality.set_level(c.requested, true);
    EXPECT_EQ(quality.level(), c.level) << c.requested;
    EXPECT_EQ(quality.level_name(), c.name);
    EXPECT_GT(quality.revision(), revision);
    EXPECT_TRUE(quality.expensive_changes_requested());
  }
}

TEST(Quality, FramePacingValuesStayMeaningful) {
  Quality quality;
  quality.set_vsync_count(9);
  EXPECT_EQ(quality.vsync_count(), 4);
  quality.set_vsync_count(0);
  EXPECT_EQ(quality.vsync_count(), 0);
  quality.set_target_frame_rate(30);
  EXPECT_EQ(quality.target_frame_rate(), 30);
  // Comes after 30, so the platform value must result from this call and not from a default.
  quality.set_target_frame_rate(0);
  EXPECT_EQ(quality.target_frame_rate(), Quality::kPlatformFrameRate);
}

}  // namespace
