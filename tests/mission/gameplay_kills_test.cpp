// The mission controller's level choice, kill count, slow motion and unlocking of the next slot.
#include "engine/camera/screen.hpp"
#include "engine/fake_device.hpp"
#include "engine/quality.hpp"
#include "gameplay_bench.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using mission::GameplayController;
using mission_test::Bench;
namespace keys = core::keys;

// One row of the level table: the two saved values that go in, and the slot, environment and kill
// target that must come out.
struct SlotCase {
  int current_level;  // the saved "currentLevel"
  int level_index;    // the saved "LevelIndex"
  int played;         // the slot the mission plays
  int environment;    // 1, 2, or 0 for none
  int kills;
};

class LevelChoice : public ::testing::TestWithParam<SlotCase> {};

// Below slot 20 the saved level is played as it stands and "LevelIndex" is ignored. From 20 on
// "LevelIndex" is played instead, so saved 20 with index 6 plays slot 6 and its 4 kills.
TEST_P(LevelChoice, TheSlotChoosesTheEnvironmentTheSpawnsAndTheKillTarget) {
  const SlotCase& p = GetParam();
  Bench bench;
  keys::kLevelIndex.write(bench.prefs(), p.level_index);
  GameplayController& c = bench.start(p.current_level);
  EXPECT_EQ(c.currentLevel, p.played);
  EXPECT_EQ(c.totalEnemies, p.kills);
  EXPECT_EQ(c.env1->active(), p.environment == 1);
  EXPECT_EQ(c.env2->active(), p.environment == 2);
  // Every slot is checked, so a second group left on would fail. For played -1 or 31 no slot
  // matches, and all of them must be off.
  for (int slot = 0; slot < GameplayController::kSlotCount; ++slot) {
    const auto i = static_cast<std::size_t>(slot);
    EXPECT_EQ(c.playerSpawnPoints[i]->active(), slot == p.played) << "player start " << slot;
    EXPECT_EQ(c.enemySpawnPoints[i]->active(), slot == p.played) << "enemy group " << slot;
  }
  EXPECT_EQ(bench.text_of(c.remainingEnemyText), std::to_string(p.kills));
  const auto* start = bench.last_event("LevelStart");
  ASSERT_NE(start, nullptr);
  // The event reports the saved level, not the one played: saved 20 playing slot 6 is logged as
  // 21.
  EXPECT_EQ(start->params, engine::AnalyticsParams({{"levelIndex_111", p.current_level + 1}}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, LevelChoice,
    ::testing::Values(SlotCase{0, 0, 0, 1, 2}, SlotCase{2, 0, 2, 1, 5}, SlotCase{4, 0, 4, 2, 5},
                      SlotCase{7, 0, 7, 2, 10}, SlotCase{11, 0, 11, 1, 14}, SlotCase{14, 0, 14, 2, 15},
                      SlotCase{17, 0, 17, 1, 16}, SlotCase{19, 0, 19, 1, 8},
                      // Past the campaign the drawn "LevelIndex" is played.
                      SlotCase{20, 6, 6, 2, 4}, SlotCase{23, 12, 12, 2, 12},
                      // Outside the table nothing shows and kills cannot complete the mission.
                      SlotCase{-1, 0, -1, 0, 0}, SlotCase{25, 31, 31, 0, 0}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in a test name. Adding 1 turns the
      // saved -1 into 0 and so avoids a minus sign.
      return "Saved" + std::to_string(info.param.current_level + 1) + "Plays" + std::to_string(info.param.played + 1);
    });

// Follows one mission from the fourth kill to the score sheet. The fifth kill sets off the slow
// motion and the unlock at once, while the "LevelComplete" event waits for the later part of the
// sequence.
TEST(MissionKills, SlotTwoCompletesOnItsFifthKillAndASixthDoesNotCompleteAgain) {
  Bench bench;
  GameplayController& c = bench.start(2);
  bench.kill(4);
  EXPECT_FALSE(c.isLevelCompleted);
  EXPECT_EQ(bench.speed(), 1.0f);
  EXPECT_FALSE(keys::levelUnlocked(3).exists(bench.prefs()));

  bench.kill(1);
  EXPECT_TRUE(c.isLevelCompleted);
  EXPECT_FLOAT_EQ(bench.speed(), GameplayController::kSlowMoScale);
  // The physics step shrinks by the same factor as the clock speed, and both must return to normal
  // together when the slow motion ends.
  EXPECT_FLOAT_EQ(bench.engine.clock().physics_step_seconds(), 0.3f * 0.0334f);
  EXPECT_EQ(bench.key(keys::levelUnlocked(3)), 1);
  // Completing slot 2 unlocks slot 3, while the next level is saved as 4, counted from one.
  EXPECT_EQ(bench.key(keys::kNextLevel), 4);

  // A later kill only moves the counter: no second unlock, no second completion sequence.
  keys::kNextLevel.write(bench.prefs(), 99);
  // With 99 saved and the unlock key removed, a second completion would show at once by writing
  // either of them again.
  keys::levelUnlocked(3).remove(bench.prefs());
  bench.kill(1);
  EXPECT_EQ(bench.text_of(c.enemyKilledText), "6");
  EXPECT_EQ(bench.key(keys::kNextLevel), 99);
  EXPECT_FALSE(keys::levelUnlocked(3).exists(bench.prefs()));

  // One second of game time later the slow motion ends.
  ASSERT_TRUE(bench.runner.run_game_seconds(1.05));
  EXPECT_EQ(bench.speed(), 1.0f);
  EXPECT_FLOAT_EQ(bench.engine.clock().physics_step_seconds(), 0.0334f);
  EXPECT_EQ(bench.events_named("LevelComplete"), 0);
  // Run long enough for the rest of the sequence to finish. Exactly one event shows that the sixth
  // kill started no second sequence.
  ASSERT_TRUE(bench.runner.run_game_seconds(6.0));
  EXPECT_EQ(bench.events_named("LevelComplete"), 1);
  EXPECT_TRUE(c.isShown);
}

// The target outside the table is 0, which must not count as already reached, neither at the first
// kill nor after thirty.
TEST(MissionKills, ASlotOutsideTheTableIsNeverCompletedByKills) {
  Bench bench;
  GameplayController& c = bench.start(-1);
  bench.kill(30);
  EXPECT_FALSE(c.isLevelCompleted);
  EXPECT_EQ(bench.speed(), 1.0f);
}

// The saved state before a completed mission and the two keys expected after it.
struct UnlockCase {
  const char* name;
  int current_level;
  int level_index;
  bool successor_unlocked;
  int next_level_before;
  int unlocked_key;      // "levelUnlocked-" + this is 1 afterwards
  int next_level_after;
};

class Unlocking : public ::testing::TestWithParam<UnlockCase> {};

// Whether the successor was already unlocked decides if the next level is written. In the replay
// case it was, so the saved 7 stays instead of falling back to 4.
TEST_P(Unlocking, TheSavedSlotUnlocksItsSuccessorOnce) {
  const UnlockCase& p = GetParam();
  Bench bench;
  engine::Prefs& prefs = bench.prefs();
  keys::kLevelIndex.write(prefs, p.level_index);
  keys::kNextLevel.write(prefs, p.next_level_before);
  // The successor's key is written only when the case says it is unlocked; otherwise it stays
  // missing, as before a first completion. The remaining slots get a fixed pattern, 0 to 3 open
  // and the others closed.
  if (p.successor_unlocked) keys::levelUnlocked(p.current_level + 1).write(prefs, 1);
  for (int slot = 0; slot < 20; ++slot)
    if (slot != p.current_level + 1) keys::levelUnlocked(slot).write(prefs, slot <= 3 ? 1 : 0);
  GameplayController& c = bench.start(p.current_level);
  // The target is read from the controller after the start, since past the campaign it belongs to
  // the played slot: saved 22 with index 9 needs slot 9's kills, yet unlocks 23.
  bench.kill(c.totalEnemies);
  ASSERT_TRUE(c.isLevelCompleted);
  EXPECT_EQ(bench.key(keys::levelUnlocked(p.unlocked_key)), 1);
  EXPECT_EQ(bench.key(keys::kNextLevel), p.next_level_after);
  // The pattern must be unchanged apart from the unlocked key. Where that key is 23 it lies
  // outside the loop, so all twenty slots are compared.
  for (int slot = 0; slot < 20; ++slot)
    if (slot != p.unlocked_key) EXPECT_EQ(bench.key(keys::levelUnlocked(slot)), slot <= 3 ? 1 : 0) << slot;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Unlocking,
    ::testing::Values(UnlockCase{"FirstCompletion", 2, 0, false, 3, 3, 4},
                      UnlockCase{"ReplayLeavesNextLevel", 2, 0, true, 7, 3, 7},
                      UnlockCase{"PastTheCampaignUnlocksOnlyTheSavedSuccessor", 22, 9, false, 21, 23, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// The supplies are saved before the start, and the counters must show them without any further
// call. Slot 9 has a target of 12, which stays on screen after two kills.
TEST(MissionHud, CountersShowKillsTheTargetAndTheSupplies) {
  Bench bench;
  engine::Prefs& prefs = bench.prefs();
  keys::kGrenade.write(prefs, 3);
  keys::kInjection.write(prefs, 4);
  keys::kSecondChance.write(prefs, 2);
  GameplayController& c = bench.start(9);
  bench.kill(2);
  EXPECT_EQ(bench.text_of(c.enemyKilledText), "2");
  EXPECT_EQ(bench.text_of(c.remainingEnemyText), "12");  // the target, not what is left
  EXPECT_EQ(bench.text_of(c.grenadeText), "3");
  EXPECT_EQ(bench.text_of(c.injectionText), "4");
  EXPECT_EQ(bench.text_of(c.secondChanceText), "Second Chances Left: 2");
  EXPECT_EQ(bench.key(keys::kTempHeadShots), 0);
}

// The first run chose the quality; the first mission on a device only marks that it came, and a
// player's choice stays whatever the memory.
TEST(MissionStart, TheFirstMissionOnADeviceKeepsThePlayersQuality) {
  struct Case {
    int megabytes;
    int chosen;
  };
  // The memory sizes range from 1024 to 8192 MB, each with a different choice or size, so a
  // quality derived from the memory would show up as a changed choice.
  for (const Case& p : {Case{1024, 1}, Case{1999, 2}, Case{2000, 4}, Case{4001, 3}, Case{8192, 4}}) {
    Bench bench;
    // Undoes the bench's default, so that this counts as the first mission on the device.
    keys::kOnceRam.remove(bench.prefs());
    keys::kQualitySetting.write(bench.prefs(), p.chosen);
    static_cast<engine::FakeDevice&>(bench.engine.device()).set_memory_megabytes(p.megabytes);
    bench.start(0);
    EXPECT_EQ(bench.key(keys::kQualitySetting), p.chosen) << p.megabytes << " MB";
    // The saved choice and the engine's level run in opposite directions: choice 1 is level 3 and
    // choice 4 is level 0.
    EXPECT_EQ(engine::Quality::of(bench.engine).level(), 4 - p.chosen) << p.megabytes << " MB";
    EXPECT_EQ(bench.key(keys::kOnceRam), 1);
  }
}

// Both sides are scaled by 0.8: 1280 x 720 becomes 1024 x 576. The flag pixelDown is then off, and
// since it belongs to the class and not to one controller, it outlasts the mission.
TEST(MissionStart, TheResolutionGoesDownOncePerRunOfTheGame) {
  Bench bench;
  auto& screen = engine::Screen::of(bench.engine);
  screen.set_resolution(1280, 720, false);
  bench.start(0);
  EXPECT_EQ(screen.width(), 1024);
  EXPECT_EQ(screen.height(), 576);
  EXPECT_TRUE(screen.full_screen());
  EXPECT_FALSE(GameplayController::pixelDown.get());
  // A second mission in the same run keeps the resolution.
  bench.engine.destroy(bench.controller->entity());
  // The step after the destroy comes before the second start, which builds a new controller and
  // replaces the bench's stale pointer. Scaling again would give a width of about 819 instead of
  // 1024.
  bench.runner.step();
  bench.start(1);
  EXPECT_EQ(screen.width(), 1024);
}

}  // namespace
