// The road between missions as the autoplay player walks it: unlocking the next slot and "nextLevel"
// through Next, replaying a slot already won, the slot chosen for a campaign that has run past its
// last mission, a locked slot refused on the level list, and a run that stops moving on.
#include "frontend/autoplay_fixture.hpp"

#include "mission/gameplay_controller.hpp"

#include <vector>

namespace autoplay_test {
namespace {

// Plays two missions in one run and then reads the saves once, at the end. The Next flag is the
// exception: it is back at 0 by then, so the frame hook has to catch it while the second mission
// is on.
TEST(AutoplayRoadTest, NextUnlocksAndPlaysTheFollowingSlot) {
  TempDir dir;
  Game game(dir.path(), 21);
  AutoplayOptions options = fight_slot(0);
  options.missions = 2;
  options.buy_supplies = false;
  std::optional<int> next_pressed;
  RoadLimits limits;
  limits.after_frame = [&] {
    // Seen from inside the second mission: how the first one was left.
    const auto* c = mission::GameplayController::Instance.get();
    // Filled once, on the first frame whose controller reports level 1. If that never happens the
    // optional stays empty and the comparison with 1 below fails.
    if (!next_pressed && c && c->currentLevel == 1) next_pressed = keys::kNextButtonPressed.read(game.prefs());
    return false;
  };

  const RoadResult result = game.play(options, limits);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  ASSERT_EQ(result.reports.size(), 2u);
  EXPECT_EQ(result.reports[0].slot, 0);
  ASSERT_EQ(result.reports[0].outcome, "completed");
  EXPECT_EQ(result.reports[1].slot, 1) << "Next plays the slot after the one won";
  EXPECT_EQ(next_pressed, 1);
  EXPECT_EQ(keys::levelUnlocked(1).read(game.prefs()), 1);
  EXPECT_EQ(keys::kCurrentLevel.read(game.prefs()), 1);
  EXPECT_EQ(keys::kTempLevel.read(game.prefs()), 2);
  // The second mission may be won or lost, and both ends are checked: a win opens slot 2 and moves
  // "nextLevel" from 2 to 3, a loss leaves it at 2.
  if (result.reports[1].outcome == "completed") {
    EXPECT_EQ(keys::levelUnlocked(2).read(game.prefs()), 1);
    EXPECT_EQ(keys::kNextLevel.read(game.prefs()), 3);
  } else {
    EXPECT_NE(keys::levelUnlocked(2).read(game.prefs()), 1) << "a failed mission unlocks nothing";
    EXPECT_EQ(keys::kNextLevel.read(game.prefs()), 2);
  }
  EXPECT_EQ(keys::kNextButtonPressed.read(game.prefs()), 0) << "Main Menu clears the Next flag";
  // Both missions paid into the same saved totals.
  EXPECT_EQ(keys::kExperience.read(game.prefs()), result.reports[0].score + result.reports[1].score);
  // The experience in a report is the running total, not the mission's own share, so the second
  // report must equal the sum of both scores.
  EXPECT_EQ(result.reports[1].experience, keys::kExperience.read(game.prefs()));
}

TEST(AutoplayRoadTest, ReplayingAWonSlotLeavesNextLevelAlone) {
  TempDir dir;
  Game game(dir.path(), 22);
  game.grant_progress(3, 200);
  // Read after the progress is granted, so that the difference at the end is what the replayed
  // mission paid.
  const int gold_before = keys::kGold.read(game.prefs());
  AutoplayOptions options = fight_slot(0);
  options.buy_supplies = false;

  const RoadResult result = game.play(options);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  ASSERT_EQ(result.reports.size(), 1u);
  ASSERT_EQ(result.reports[0].outcome, "completed");
  EXPECT_EQ(keys::kNextLevel.read(game.prefs()), 4) << "slot 1 was open already";
  EXPECT_EQ(keys::levelUnlocked(1).read(game.prefs()), 1);
  EXPECT_NE(keys::levelUnlocked(4).read(game.prefs()), 1);
  EXPECT_EQ(keys::kGold.read(game.prefs()), gold_before + result.reports[0].gold) << "a replay still pays";
  // Equality with a single score also requires that the granted progress brought no experience of
  // its own.
  EXPECT_EQ(keys::kExperience.read(game.prefs()), result.reports[0].score);
}

TEST(AutoplayRoadTest, PastTheLastSlotTheMissionIsTheLevelIndexSlot) {
  TempDir dir;
  // Seeds with which slot 19 falls at the first try, so the long road stays short.
  Game game(dir.path(), 4);
  game.grant_progress(19, 780);
  AutoplayOptions options = fight_slot(19);
  options.missions = 2;
  options.retries = 2;
  options.seed = 4;
  // Each mission as it began: the saved "currentLevel" and "LevelIndex", and the slot it played.
  struct Entered {
    int current_level;
    int level_index;
    int slot;
  };
  // One entry for each mission begun, failed tries included, so that it lines up by index with the
  // reports.
  std::vector<Entered> entered;
  engine::ObjectId seen = 0;
  RoadLimits limits;
  limits.after_frame = [&] {
    const auto* c = mission::GameplayController::Instance.get();
    // The id keeps a controller from being recorded twice. While its enemy count is still 0 the id
    // is not stored, so the same controller is looked at again on the next frame.
    if (c && c->id() != seen && c->totalEnemies > 0) {
      seen = c->id();
      entered.push_back({keys::kCurrentLevel.read(game.prefs()), keys::kLevelIndex.read(game.prefs()), c->currentLevel});
    }
    return false;
  };

  const RoadResult result = game.play(options, limits);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  ASSERT_EQ(entered.size(), result.reports.size());
  // Index of the first win. With slot 19 lost once and then won, it ends at 1 and the checks below
  // start at entry 2.
  std::size_t won = 0;
  while (won < result.reports.size() && result.reports[won].outcome != "completed") ++won;
  // Fails both when nothing was won, as the index then equals the size, and when no mission
  // followed the win.
  ASSERT_LT(won + 1, result.reports.size()) << "slot 19 must be won to go past it";
  EXPECT_EQ(result.reports[won].slot, 19);
  for (std::size_t i = won + 1; i < entered.size(); ++i) {
    EXPECT_GE(entered[i].current_level, 20);
    EXPECT_GE(entered[i].level_index, 6);
    EXPECT_LE(entered[i].level_index, 19);
    EXPECT_EQ(entered[i].slot, entered[i].level_index) << "a campaign past its last slot plays slot \"LevelIndex\"";
    EXPECT_EQ(result.reports[i].slot, entered[i].level_index);
  }
  // With "currentLevel" at 20 a win opens 21 and moves "nextLevel" to 22, whichever slot was
  // really played.
  if (result.reports.back().outcome == "completed") {
    EXPECT_EQ(keys::levelUnlocked(21).read(game.prefs()), 1) << "the unlock follows \"currentLevel\", not the slot";
    EXPECT_EQ(keys::kNextLevel.read(game.prefs()), 22);
  } else {
    EXPECT_NE(keys::levelUnlocked(21).read(game.prefs()), 1);
    EXPECT_EQ(keys::kNextLevel.read(game.prefs()), 21);
  }
  for (int slot = 0; slot <= 20; ++slot) EXPECT_EQ(keys::levelUnlocked(slot).read(game.prefs()), 1) << slot;
}

// On fresh saves slot 5 is closed, so the run must end on the main menu with no mission reported
// and an exit status of its own, 3, apart from the 4 of a stuck run.
TEST(AutoplayRoadTest, ALockedSlotIsRefusedOnTheLevelList) {
  TempDir dir;
  Game game(dir.path(), 24);

  const RoadResult result = game.play(fight_slot(5));

  ASSERT_EQ(result.state, AutoplayPlayer::State::Locked) << result.message;
  EXPECT_NE(result.message.find("level slot 5 is locked"), std::string::npos) << result.message;
  EXPECT_TRUE(result.reports.empty());
  EXPECT_EQ(game.scene(), scenes::kMainMenu);
  EXPECT_EQ(keys::kCurrentLevel.read(game.prefs()), 5) << "the locked card was looked at";
  EXPECT_EQ(autoplay::exit_status(result), 3);
}

TEST(AutoplayRoadTest, ARunThatStopsMovingOnEndsAsStuck) {
  TempDir dir;
  Game game(dir.path(), 25);
  AutoplayOptions options = fight_slot(0);
  // Standing still where no soldier comes, nothing changes on the screen.
  options.style = PlayStyle::Passive;
  // The message checked below repeats this limit, so the two numbers have to change together.
  options.stall_seconds = 10.0;

  const RoadResult result = game.play(options);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Stuck) << result.message;
  EXPECT_NE(result.message.find("no progress for 10 s"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("slot 0, 0 of 2 kills"), std::string::npos) << result.message;
  EXPECT_EQ(autoplay::exit_status(result), 4);
}

}  // namespace
}  // namespace autoplay_test
