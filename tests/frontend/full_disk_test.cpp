// A disk that fills up during a mission: the mission still ends, the player is told once
// "Progress cannot be saved: the disk is full", what was saved before stays saved, and what the
// mission earned is stored at the first scene change after space returns.
#include "autoplay_fixture.hpp"
#include "engine/fault_plan.hpp"
#include "engine/log.hpp"
#include "engine/ui/text.hpp"
#include "frontend/save_notice.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace autoplay_test;
using engine::FaultPlan;
using engine::IoOperation;

// Checked as the full text of the notice and as a part of log lines, so a change to the wording
// has to be made here as well.
constexpr const char* kMessage = "Progress cannot be saved: the disk is full";

// Plays slot 0 with the disk filling up as the mission scene opens; `on_fill` sees the game then.
RoadResult play_with_the_disk_filling_up(Game& game, FaultPlan& disk, const std::function<void()>& on_fill = {}) {
  // Makes the filling happen once. Without it a later frame would call on_fill again and replace
  // the snapshot taken before the first refused write.
  bool filled = false;
  RoadLimits limits;
  limits.after_frame = [&] {
    if (!filled && game.scene() == scenes::kGamePlay) {
      // Runs before the plan is armed, so the caller sees the prefs as they were while writes
      // still worked.
      if (on_fill) on_fill();
      disk.arm({IoOperation::Write, 1, ENOSPC, true});
      filled = true;
    }
    return false;
  };
  return game.play(fight_slot(0), limits);
}

// Counts lines, not occurrences: a line that holds the text twice still adds one.
std::size_t lines_with(const engine::log::Capture& log, const std::string& text) {
  const auto& lines = log.lines();
  return static_cast<std::size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

TEST(FullDisk, AWonMissionEndsAndItsRewardIsStoredWhenSpaceReturns) {
  TempDir dir;
  FaultPlan disk;
  int experience = 0;
  {
    // The inner scope destroys the game before the prefs file is opened again, so the last checks
    // read what reached the disk and not what the game held in memory.
    Game game(dir.path(), 7, &disk);
    engine::log::Capture log;
    const RoadResult result = play_with_the_disk_filling_up(game, disk);
    ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
    ASSERT_EQ(result.reports.size(), 1u);
    EXPECT_EQ(result.reports[0].outcome, "completed") << "the routines went on after the first refused write";
    experience = result.reports[0].experience;
    EXPECT_GT(experience, 0);
    // Guards against an empty pass: if no write had been refused, the checks below would prove
    // nothing.
    EXPECT_GT(disk.failed(), 0) << "the mission did write";

    EXPECT_EQ(game.prefs().save_problem(), "the disk is full");
    frontend::SaveNotice* notice = frontend::SaveNotice::Instance.get();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->shown(), kMessage);
    ASSERT_TRUE(notice->banner);
    EXPECT_TRUE(notice->banner->active());
    EXPECT_EQ(notice->text->text, kMessage);
    EXPECT_EQ(lines_with(log, kMessage), 1u) << "one clear message, not one per write";
    EXPECT_EQ(keys::kExperience.read(game.prefs()), experience) << "the game goes on with what it earned";

    // The disk has to work again before the scene loads, because that scene change is what stores
    // the waiting values.
    disk.disarm();
    game.engine().load_scene(scenes::kMainMenu);
    game.runner().step(2);
    EXPECT_EQ(game.prefs().save_problem(), std::nullopt) << "the scene change stored what waited";
    EXPECT_FALSE(notice->banner->active());
  }
  auto stored = engine::open_sqlite_prefs(dir.path() / "prefs.sqlite3");
  EXPECT_EQ(keys::kExperience.read(*stored), experience);
  EXPECT_EQ(keys::levelUnlocked(1).read(*stored), 1);
  EXPECT_EQ(keys::kNextLevel.read(*stored), 2);
}

// The snapshot is taken just before the disk fills and compared with the reopened file. The plan
// is not disarmed here, so even the game's shutdown runs against the full disk.
TEST(FullDisk, ADiskThatStaysFullLosesNothingThatWasSavedBefore) {
  TempDir dir;
  FaultPlan disk;
  std::vector<engine::PrefEntry> saved;
  {
    Game game(dir.path(), 7, &disk);
    engine::log::Capture quiet;
    const RoadResult result =
        play_with_the_disk_filling_up(game, disk, [&] { saved = game.prefs().entries(); });
    ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
    EXPECT_EQ(result.reports.at(0).outcome, "completed");
  }  // the game ends with the disk still full
  auto stored = engine::open_sqlite_prefs(dir.path() / "prefs.sqlite3");
  const auto now = stored->entries();
  // Has to stop the test on a mismatch, since the loop uses one index for both lists and could
  // read past the end of the shorter one.
  ASSERT_EQ(now.size(), saved.size());
  // Entries are matched by position, so entries() must give the same order from the running game
  // and from the reopened file.
  for (std::size_t i = 0; i < now.size(); ++i) {
    SCOPED_TRACE(saved[i].key);
    EXPECT_EQ(now[i].key, saved[i].key);
    EXPECT_EQ(now[i].type, saved[i].type);
    EXPECT_EQ(now[i].int_value, saved[i].int_value);
    EXPECT_EQ(now[i].float_value, saved[i].float_value);
    EXPECT_EQ(now[i].string_value, saved[i].string_value);
  }
}

}  // namespace
