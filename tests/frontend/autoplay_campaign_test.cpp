// Every campaign slot played through the real scenes by the autoplay player: from the main menu
// and the level list, through the briefing (where it stocks up with the gold of the slots before)
// and the mission, to the result panel and back to the main menu. A failed try is tried again, as
// a player would, a few times.
#include "frontend/autoplay_fixture.hpp"

#include "core/level_table.hpp"

#include <string>

namespace autoplay_test {
namespace {

// About what the slots before paid a player who won them, so the briefing can stock up.
int gold_before(int slot) { return 20 + 40 * slot; }

// Tries a player gets before a slot counts as beaten by its tuning.
constexpr int kTries = 5;

class AutoplaySlotTest : public ::testing::TestWithParam<int> {};

TEST_P(AutoplaySlotTest, TheSlotIsCompleted) {
  const int slot = GetParam();
  TempDir dir;
  Game game(dir.path(), 1000 + static_cast<std::uint64_t>(slot));
  game.grant_progress(slot, gold_before(slot));
  AutoplayOptions options = fight_slot(slot);
  options.retries = kTries - 1;
  options.seed = static_cast<std::uint64_t>(slot);

  const RoadResult result = game.play(options);

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  ASSERT_FALSE(result.reports.empty());
  const auto& last = result.reports.back();
  std::string tries;
  for (const auto& r : result.reports) tries += " " + r.outcome + "(" + std::to_string(r.kills) + " kills)";
  ASSERT_EQ(last.outcome, "completed") << "slot " << slot << " was not won in " << kTries << " tries:" << tries;
  EXPECT_EQ(last.slot, slot);
  EXPECT_GE(last.kills, core::campaign_slot(slot)->kill_target);
  EXPECT_GT(last.score, 0);
  EXPECT_EQ(keys::levelUnlocked(slot + 1).read(game.prefs()), 1);
  EXPECT_EQ(keys::kNextLevel.read(game.prefs()), slot + 2);
  EXPECT_EQ(game.scene(), scenes::kMainMenu);
}

INSTANTIATE_TEST_SUITE_P(EverySlot, AutoplaySlotTest, ::testing::Range(0, core::kCampaignSlotCount),
                         [](const ::testing::TestParamInfo<int>& info) { return "Slot" + std::to_string(info.param); });

}  // namespace
}  // namespace autoplay_test
