// Where the human-limited player ducks out of a fight: crouched behind a crate tall enough, a
// soldier seen beyond it cannot see the player; the same spot without the crate is open. A spot
// of cover is found a few steps away behind the crate, on the far side from the soldier, and none
// is found in an open yard or when no soldier has been seen.
#include "agents/agent_arena.hpp"
#include "autoplay/human/human_cover.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using autoplay::HumanCover;

// A soldier's eye 20 m ahead of the player's start, as last seen.
const std::vector<glm::vec3> kSoldier = {glm::vec3(0.0f, 1.6f, 20.0f)};
// A crate a step ahead of the start, taller than a crouched player.
constexpr glm::vec3 kCrateCenter{0.0f, 0.65f, 1.5f};
constexpr glm::vec3 kCrateSize{2.0f, 1.3f, 0.6f};

struct CrateCase {
  const char* name;
  bool crate;
};

void PrintTo(const CrateCase& c, std::ostream* os) { *os << c.name; }

class CrouchedBehind : public ::testing::TestWithParam<CrateCase> {};

TEST_P(CrouchedBehind, IsHiddenOnlyWhenTheCrateStandsBetween) {
  agents_test::Arena arena;
  if (GetParam().crate) arena.add_box("Crate", kCrateCenter, kCrateSize);
  arena.runner.step(2);
  EXPECT_EQ(HumanCover::hidden(arena.engine, glm::vec3(0.0f), kSoldier), GetParam().crate);
  // Off to the side of the crate the soldier sees the player either way.
  EXPECT_FALSE(HumanCover::hidden(arena.engine, glm::vec3(4.0f, 0.0f, 0.0f), kSoldier));
}

INSTANTIATE_TEST_SUITE_P(Crates, CrouchedBehind,
                         ::testing::Values(CrateCase{"BehindACrate", true}, CrateCase{"InTheOpen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HumanCover, IsFoundAFewStepsAwayBehindTheCrate) {
  agents_test::Arena arena;
  arena.add_box("Crate", kCrateCenter, kCrateSize);
  arena.runner.step(2);
  const glm::vec3 feet(3.0f, 0.0f, 0.0f);
  const auto spot = HumanCover::find(arena.engine, feet, kSoldier, {});
  ASSERT_TRUE(spot.has_value());
  EXPECT_LE(glm::distance(*spot, feet), HumanCover::kReach);
  EXPECT_LT(spot->z, kCrateCenter.z) << "on the player's side of the crate";
  EXPECT_LT(std::abs(spot->x), kCrateSize.x) << "in the crate's shadow";
  EXPECT_TRUE(HumanCover::hidden(arena.engine, *spot, kSoldier));
}

TEST(HumanCover, IsNotFoundInTheOpenOrWithNobodySeen) {
  agents_test::Arena arena;
  arena.runner.step(2);
  EXPECT_FALSE(HumanCover::find(arena.engine, glm::vec3(0.0f), kSoldier, {}).has_value());
  arena.add_box("Crate", kCrateCenter, kCrateSize);
  arena.runner.step(2);
  EXPECT_FALSE(HumanCover::find(arena.engine, glm::vec3(3.0f, 0.0f, 0.0f), {}, {}).has_value());
}

TEST(HumanCover, AFootprintOfTheWayBackCountsAsASpot) {
  agents_test::Arena arena;
  arena.add_box("Crate", kCrateCenter, kCrateSize);
  arena.runner.step(2);
  // Only the trail reaches the crate's shadow from here: the spots around lie in the open.
  const glm::vec3 feet(6.8f, 0.0f, 0.0f);
  const glm::vec3 footprint(0.3f, 0.0f, 0.2f);
  const auto spot = HumanCover::find(arena.engine, feet, kSoldier, {footprint});
  ASSERT_TRUE(spot.has_value());
  EXPECT_TRUE(HumanCover::hidden(arena.engine, *spot, kSoldier));
}

}  // namespace
