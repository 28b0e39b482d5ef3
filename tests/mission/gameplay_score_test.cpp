// The mission's score sheet and the level update that follows it.
#include "gameplay_bench.hpp"
#include "mission/mission_score.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using mission::GameplayController;
using mission_test::Bench;
namespace keys = core::keys;

// Exact halves go to the even side, 404.5 to 404 but 405.5 to 406, while 2.4999 and 2.5001 show
// that anything off the half rounds to the nearest.
TEST(ScoreRounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int rounded;
  };
  for (const Case& p : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{-3.5, -4},
                        Case{2.4999, 2}, Case{2.5001, 3}, Case{404.5, 404}, Case{405.5, 406}, Case{-0.4, 0}})
    EXPECT_EQ(mission::round_half_even(p.value), p.rounded) << p.value;
  // NaN and values beyond 32 bits need explicit handling, since converting them straight to an
  // integer is undefined in C++. NaN becomes 0 and the others stop at the nearest limit.
  EXPECT_EQ(mission::round_half_even(std::nan("")), 0);
  EXPECT_EQ(mission::round_half_even(1e12), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(mission::round_half_even(-1e12), std::numeric_limits<std::int32_t>::min());
}

// Inputs of one sheet and its results. Gold is the total divided by the divisor with the fraction
// dropped: 405 / 8 = 50.6 gives 50.
struct SheetCase {
  const char* name;
  float seconds;
  int kills;
  int headshots;
  bool won;
  int total;
  int divisor;
  int gold;
};

class ScoreSheet : public ::testing::TestWithParam<SheetCase> {};

// The rows work out with 0.05 points a second, 50 a kill, 25 a headshot and 100 for a win. The
// first is 5 + 250 + 50 + 100 = 405, the failed one 6 + 150 + 25 = 181. The win bonus is passed in
// separately, as 0 after a failure.
TEST_P(ScoreSheet, TotalAndGoldFollowTheWeights) {
  const SheetCase& p = GetParam();
  const mission::ScoreWeights weights;
  const int total = mission::mission_total_score(p.seconds, p.kills, p.headshots, weights,
                                                 p.won ? weights.scoreForWinMatch : 0);
  EXPECT_EQ(total, p.total);
  EXPECT_EQ(mission::mission_gold(total, p.divisor), p.gold);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScoreSheet,
    ::testing::Values(SheetCase{"CompletedFiveKillsTwoHeadshots100s", 100.0f, 5, 2, true, 405, 8, 50},
                      SheetCase{"FailedThreeKillsOneHeadshot120s", 120.0f, 3, 1, false, 181, 10, 18},
                      SheetCase{"CompletedFiveKills60s", 60.0f, 5, 0, true, 353, 10, 35},
                      SheetCase{"HalfAPointGoesToEven", 10.0f, 0, 0, false, 0, 8, 0},  // 0.5 -> 0
                      SheetCase{"OneAndAHalfGoesUp", 30.0f, 0, 0, false, 2, 8, 0},    // 1.5 -> 2
                      SheetCase{"TwoAndAHalfGoesDown", 50.0f, 0, 0, false, 2, 8, 0}),  // 2.5 -> 2
    [](const auto& info) { return std::string(info.param.name); });

TEST(MissionScore, TheControllersSheetFillsItsTextsAndPaysOnce) {
  Bench bench;
  engine::Prefs& prefs = bench.prefs();
  keys::kGold.write(prefs, 20);
  keys::kExperience.write(prefs, 100);
  GameplayController& c = bench.start(2);
  bench.kill(5);
  keys::kTempHeadShots.write(prefs, 2);
  // Moving the start back 100 s gives the sheet its playing time without running the clock that
  // long.
  c.startPlayTime = static_cast<float>(bench.engine.clock().game_seconds()) - 100.0f;
  c.OnCompleteStats();
  EXPECT_EQ(bench.text_of(c.killsText), "5");
  EXPECT_EQ(bench.text_of(c.headshotsText), "2");
  EXPECT_EQ(bench.text_of(c.timePlayedText), "100 S");
  EXPECT_EQ(bench.text_of(c.winScoreText), "100");
  EXPECT_EQ(bench.text_of(c.totalScoreText), "405");
  EXPECT_EQ(bench.text_of(c.goldText), "50");
  // 20 saved plus 50 earned; experience likewise goes from 100 to 505 by the whole total.
  EXPECT_EQ(bench.key(keys::kGold), 70);
  EXPECT_EQ(bench.key(keys::kExperience), 505);

  // A second call on the same mission must leave both balances as they are.
  c.OnCompleteStats();
  EXPECT_EQ(bench.key(keys::kGold), 70);
  EXPECT_EQ(bench.key(keys::kExperience), 505);
}

// Three kills fall short of this slot's target, so the mission counts as failed. The sheet then
// sets the controller's own win score to 0, which is why the loss lasts beyond this one call.
TEST(MissionScore, AFailedMissionWinsNothingForTheRestOfTheScene) {
  Bench bench;
  GameplayController& c = bench.start(2);
  bench.kill(3);
  c.OnCompleteStats();
  EXPECT_EQ(bench.text_of(c.winScoreText), "0");
  EXPECT_EQ(c.scoreForWinMatch, 0);
}

TEST(MissionScore, TheLevelUpdateRunsOneSecondAfterTheSheet) {
  Bench bench;
  keys::kExperience.write(bench.prefs(), 400);
  GameplayController& c = bench.start(2);
  bench.kill(5);
  c.startPlayTime = static_cast<float>(bench.engine.clock().game_seconds()) - 60.0f;
  c.OnCompleteStats();  // 353 more: 753 in all, level 1
  // ShowLevelUp writes kPreviousLevel even when the level stays the same, so its absence shows
  // that the update has not run yet.
  EXPECT_FALSE(keys::kPreviousLevel.exists(bench.prefs()));
  bench.runner.run_game_seconds(1.1);
  // 753 is above the first threshold, 440, but not the second, 440 + 780 = 1220.
  EXPECT_EQ(bench.key(keys::kLastLevel), 1);
  EXPECT_TRUE(c.levelUp->active());
}

// The level curve itself (thresholds, spans, the triangular numbers) is tested once, in
// tests/economy/level_rule_test.cpp; these cases are the controller's level-up over it.
struct LevelCase {
  const char* name;
  int last_level;
  int experience;
  int level_after;
  // Experience beyond the threshold of the level reached: from 1300, level 2 starts at 1220 and
  // leaves 80.
  int current_exp;
  // Width of the current level, 440 at level 0 and 340 more for each level after it.
  int next;
  // current_exp divided by next. It reaches 1 exactly on a threshold and turns negative when the
  // stored level is too high for the experience.
  float val;
  bool screen_shown;
};

class LevelUpdate : public ::testing::TestWithParam<LevelCase> {};

// A total equal to the threshold does not raise the level: 440 stays at level 0 with a full bar,
// 441 reaches level 1 with 1 point over. kPreviousLevel takes the old level in every row, changed
// or not.
TEST_P(LevelUpdate, RaisesTheLevelWhileTheExperienceIsStrictlyAboveTheNextThreshold) {
  const LevelCase& p = GetParam();
  Bench bench;
  GameplayController& c = bench.build(0);
  engine::Prefs& prefs = bench.prefs();
  keys::kLastLevel.write(prefs, p.last_level);
  keys::kExperience.write(prefs, p.experience);
  c.ShowLevelUp();
  EXPECT_EQ(bench.key(keys::kLastLevel), p.level_after);
  EXPECT_EQ(bench.key(keys::kPreviousLevel), p.last_level);
  EXPECT_EQ(bench.key(keys::kCurrentExp), p.current_exp);
  EXPECT_EQ(bench.key(keys::kNext), p.next);
  EXPECT_NEAR(keys::kVal.read(prefs), p.val, 1e-6f);
  EXPECT_EQ(c.levelUp->active(), p.screen_shown);
}

// The level only climbs. A stored 7 with 100 experience stays 7, though its threshold is 10220,
// and the remainder becomes -10120.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelUpdate,
    ::testing::Values(LevelCase{"ExactlyTheFirstThresholdStaysAtZero", 0, 440, 0, 440, 440, 1.0f, false},
                      LevelCase{"OneMoreReachesLevelOne", 0, 441, 1, 1, 780, 1.0f / 780.0f, true},
                      LevelCase{"FromLevelOneTo1300", 1, 1300, 2, 80, 1120, 80.0f / 1120.0f, true},
                      LevelCase{"SeveralLevelsAtOnce", 0, 5601, 5, 1, 2140, 1.0f / 2140.0f, true},
                      LevelCase{"NoChangeRewritesTheDerivedKeys", 3, 2400, 3, 60, 1460, 60.0f / 1460.0f, false},
                      LevelCase{"AStoredLevelAboveTheTotalNeverDrops", 7, 100, 7, 100 - 10220, 2820,
                                (100.0f - 10220.0f) / 2820.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelUpdateEdge, WithoutAnyExperienceNothingIsWritten) {
  Bench bench;
  GameplayController& c = bench.build(0);
  c.ShowLevelUp();
  for (const auto* key : {&keys::kLastLevel, &keys::kPreviousLevel, &keys::kCurrentExp, &keys::kNext})
    EXPECT_FALSE(key->exists(bench.prefs())) << key->name();
  // Checked apart from the loop because kVal holds a float and the loop's keys hold integers.
  EXPECT_FALSE(keys::kVal.exists(bench.prefs()));
  EXPECT_FALSE(c.levelUp->active());
}

// No int can be strictly above the largest int, so the climb must stop once the next threshold
// reaches that limit. With a threshold of 170n² + 270n for level n, this happens at level 3553.
TEST(LevelUpdateEdge, TheLargestTotalEndsOnAFiniteLevel) {
  Bench bench;
  GameplayController& c = bench.build(0);
  keys::kExperience.write(bench.prefs(), std::numeric_limits<int>::max());
  c.ShowLevelUp();
  const int level = bench.key(keys::kLastLevel);
  EXPECT_GT(level, 3000);
  EXPECT_LT(GameplayController::LevelThreshold(level), std::numeric_limits<int>::max());
  EXPECT_GE(GameplayController::LevelThreshold(level + 1), std::numeric_limits<int>::max());
  // A negative remainder here would mean the threshold arithmetic had overflowed.
  EXPECT_GE(bench.key(keys::kCurrentExp), 0);
}

}  // namespace
