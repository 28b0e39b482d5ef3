// The first mission played headless by the human-limited player, through the client's own input
// mapping: it clicks its way through the menus with the mouse, fights with the keyboard and mouse
// (or with fingers on the on-screen controls), and wins, as a newcomer should.
#include "frontend/autoplay_fixture.hpp"

#include "autoplay/human/human_player.hpp"
#include "autoplay/human/human_road.hpp"
#include "platform_sdl/key_bindings.hpp"
#include "platform_sdl/mapper_hand.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace autoplay_test {
namespace {

using autoplay::HumanPlayer;

struct RoadCase {
  const char* name;
  bool touch;
  /// "FireMode" as the player left it in the settings (0: the game's first-run choice).
  int fire_mode;
  std::uint64_t seed;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class HumanRoad : public ::testing::TestWithParam<RoadCase> {};

TEST_P(HumanRoad, ANewcomerWinsTheFirstMission) {
  const RoadCase& c = GetParam();
  TempDir dir;
  Game game(dir.path(), 40 + c.seed);
  game.start_up();
  if (c.fire_mode != 0) keys::kFireMode.write(game.prefs(), c.fire_mode);
  client::MapperHand hand(game.engine(), client::KeyBindings::defaults(), c.touch);
  AutoplayOptions options;
  options.slot = 0;
  options.seed = c.seed;

  const RoadResult result = autoplay::run_human_road(game.engine(), game.runner(), options, hand, c.touch,
                                                               [&] { hand.before_frame(); });

  ASSERT_EQ(result.state, AutoplayPlayer::State::Finished) << result.message;
  ASSERT_EQ(result.reports.size(), 1u);
  const auto& report = result.reports[0];
  EXPECT_EQ(report.slot, 0);
  EXPECT_EQ(report.outcome, "completed");
  EXPECT_LT(report.decided_at, 120.0) << "won in under two minutes";
  const HumanPlayer* player = HumanPlayer::of(game.engine());
  ASSERT_NE(player, nullptr);
  EXPECT_GE(player->fighter().targets_engaged(), 2);
  // The menus were walked by pointing and clicking (main menu, campaign, level card, start, ...).
  EXPECT_GE(player->clicks(), 4);
  EXPECT_GT(hand.events_handled(), 100);
  EXPECT_EQ(keys::levelUnlocked(1).read(game.prefs()), 1);
  EXPECT_EQ(game.scene(), scenes::kMainMenu);
}

// One seeded run each; about one newcomer in ten needs more than two minutes, and
// scripts/autoplay_measure.sh reports the whole spread over many seeds.
INSTANTIATE_TEST_SUITE_P(Devices, HumanRoad,
                         ::testing::Values(RoadCase{"KeyboardAndMouse", false, 0, 6},
                                           RoadCase{"KeyboardAndMouseManualFire", false, 2, 5},
                                           RoadCase{"Touch", true, 0, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace autoplay_test
