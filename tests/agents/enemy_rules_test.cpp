// The soldiers' shared combat rules: the slot a fight happens at, the bullet damage it adds, the
// difficulty ramp and the aim cone.
#include "agents/enemy_rules.hpp"
#include "agents/soldier_settings.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

namespace {

struct SlotCase {
  int current_level;
  int level_index;
  int slot;
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.current_level << "/" << c.level_index; }

class EnemyLevelSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(EnemyLevelSlot, FollowsCurrentLevelThenLevelIndex) {
  auto prefs = engine::make_memory_prefs();
  prefs->set_int("currentLevel", GetParam().current_level);
  prefs->set_int("LevelIndex", GetParam().level_index);
  EXPECT_EQ(agents::enemy_level_slot(*prefs), GetParam().slot);
}

INSTANTIATE_TEST_SUITE_P(Slots, EnemyLevelSlot,
                         ::testing::Values(SlotCase{0, 9, 0}, SlotCase{10, 3, 10}, SlotCase{19, 7, 19},
                                           SlotCase{20, 7, 7}, SlotCase{35, 12, 12}));

TEST(EnemyBulletDamage, SlotTenAddsTenOverFiftyPointFive) {
  EXPECT_NEAR(agents::raised_enemy_damage(7.0f, 10), 7.0f + 0.198f, 1e-3f);
  EXPECT_FLOAT_EQ(agents::raised_enemy_damage(7.0f, 0), 7.0f);
}

TEST(SlotDifficulty, EarlySlotsReactSlowAndWideLateSlotsFastAndTight) {
  const auto early = agents::default_slot_difficulty(0);
  const auto late = agents::default_slot_difficulty(19);
  EXPECT_FLOAT_EQ(early.reaction_time, 0.9f);
  EXPECT_FLOAT_EQ(late.reaction_time, 0.45f);
  EXPECT_GT(early.spread, late.spread);
  EXPECT_LT(early.cover_use, late.cover_use);
  EXPECT_EQ(early.flank_chance, 0.0f);
  EXPECT_GT(late.flank_chance, 0.0f);
  // A lone early soldier's rounds hurt more; a late group's each hurt less.
  EXPECT_FLOAT_EQ(agents::SoldierSettings::for_slot(0).bullet_damage, 7.0f);
  EXPECT_FLOAT_EQ(agents::SoldierSettings::for_slot(19).bullet_damage, 4.0f);
  // Slots outside the table fight like the nearest end.
  EXPECT_FLOAT_EQ(agents::default_slot_difficulty(-4).reaction_time, early.reaction_time);
  EXPECT_FLOAT_EQ(agents::default_slot_difficulty(40).reaction_time, late.reaction_time);
}

TEST(AimCone, SettlesOnAStillTargetAndWidensOnAMovingOne) {
  EXPECT_FLOAT_EQ(agents::settled_spread(6.0f, 0.0f, 0.0f), 6.0f);
  EXPECT_NEAR(agents::settled_spread(6.0f, 3.0f, 0.0f), 1.5f, 1e-5f);
  EXPECT_NEAR(agents::settled_spread(6.0f, 10.0f, 0.0f), 1.5f, 1e-5f);
  EXPECT_NEAR(agents::settled_spread(6.0f, 3.0f, 4.5f), 2.25f, 1e-5f);
}

TEST(AimCone, EveryDirectionStaysInsideTheCone) {
  engine::Random random(7);
  const glm::vec3 forward = glm::normalize(glm::vec3(0.3f, -0.1f, 1.0f));
  float widest = 0.0f;
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 d = agents::spread_direction(forward, 5.0f, random);
    ASSERT_NEAR(glm::length(d), 1.0f, 1e-4f);
    widest = std::max(widest, glm::degrees(std::acos(std::clamp(glm::dot(d, forward), -1.0f, 1.0f))));
  }
  EXPECT_LE(widest, 5.0f + 1e-2f);
  EXPECT_GT(widest, 4.0f);  // the whole cone is used, not just its middle
}

}  // namespace

namespace {

struct FalloffRow {
  float distance;
  float expected;
};

TEST(DamageFalloff, FullNearAFloorFarAndAStraightLineBetween) {
  const agents::DamageFalloff falloff{12.0f, 40.0f, 0.4f};
  for (const FalloffRow& r : {FalloffRow{0.0f, 7.0f}, FalloffRow{12.0f, 7.0f}, FalloffRow{26.0f, 4.9f},
                              FalloffRow{40.0f, 2.8f}, FalloffRow{90.0f, 2.8f}})
    EXPECT_NEAR(agents::fallen_off_damage(7.0f, r.distance, falloff), r.expected, 1e-4f) << r.distance << " m";
  // A floor of 1 never falls; neither does a falloff that ends where it starts, before its start.
  EXPECT_FLOAT_EQ(agents::fallen_off_damage(7.0f, 90.0f, {12.0f, 40.0f, 1.0f}), 7.0f);
  EXPECT_FLOAT_EQ(agents::fallen_off_damage(7.0f, 10.0f, {12.0f, 12.0f, 0.5f}), 7.0f);
  EXPECT_FLOAT_EQ(agents::fallen_off_damage(7.0f, 13.0f, {12.0f, 12.0f, 0.5f}), 3.5f);
}

TEST(AimCone, SettlesToTheSlotsShare) {
  EXPECT_NEAR(agents::settled_spread(6.0f, 3.0f, 0.0f, 0.6f), 3.6f, 1e-5f);
  EXPECT_NEAR(agents::settled_spread(6.0f, 1.5f, 0.0f, 0.6f), 4.8f, 1e-5f);
  EXPECT_NEAR(agents::settled_spread(6.0f, 3.0f, 0.0f, 1.0f), 6.0f, 1e-5f);
}

TEST(WarningRound, AlwaysGoesWideOfTheTarget) {
  engine::Random random(3);
  const glm::vec3 muzzle(0.0f, 1.45f, 0.0f);
  for (const glm::vec3 target : {glm::vec3(0.0f, 1.0f, 20.0f), glm::vec3(15.0f, 1.0f, -8.0f), glm::vec3(0.0f, 1.0f, 4.0f)})
    for (int i = 0; i < 200; ++i) {
      const glm::vec3 p = agents::warning_point(muzzle, target, random);
      // Where the line to the warning point passes the target, it is well clear of his body.
      const glm::vec3 d = glm::normalize(p - muzzle);
      const glm::vec3 closest = muzzle + d * glm::dot(target - muzzle, d);
      EXPECT_GT(glm::distance(closest, target), 0.9f);
      EXPECT_GE(glm::distance(p, target), 1.5f);
    }
}

TEST(SlotDifficulty, TheFirstSlotsTeachAndTheSecondHalfIsAsBefore) {
  const auto first = agents::default_slot_difficulty(0);
  const auto fifth = agents::default_slot_difficulty(4);
  const auto tenth = agents::default_slot_difficulty(10);
  const auto last = agents::default_slot_difficulty(19);
  // A warning is likelier than not at the first sighting in the first slots.
  EXPECT_GT(first.warning_chance, 0.5f);
  EXPECT_GT(fifth.warning_chance, 0.5f);
  EXPECT_LT(first.falloff_floor, 1.0f);
  EXPECT_GT(first.settled_share, 0.25f);
  EXPECT_LT(first.burst_max, 5);
  EXPECT_LT(first.hearing, 1.0f);
  for (const auto& late : {tenth, last}) {
    EXPECT_EQ(late.warning_chance, 0.0f);
    EXPECT_EQ(late.falloff_floor, 1.0f);
    EXPECT_EQ(late.settled_share, 0.25f);
    EXPECT_EQ(late.burst_max, 5);
    EXPECT_EQ(late.hearing, 1.0f);
  }
  // Someone comes looking: late in the first slots, at once from slot 3 on, two at a time late on.
  EXPECT_EQ(first.search_after, 40.0f);
  EXPECT_EQ(agents::default_slot_difficulty(3).search_after, 1.0f);
  EXPECT_EQ(first.searchers, 1);
  EXPECT_EQ(last.searchers, 2);
}

}  // namespace
