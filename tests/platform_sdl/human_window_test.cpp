// The human-limited player in the real window under a virtual X display: its hands put SDL events
// on the window's own event queue (SdlPushHand), the client polls them with everything else, and
// the first mission is won with the keyboard and mouse from the main menu on. The window draws
// every frame in software, so this is a long run: set GRAYLOCK_HUMAN_WINDOW=1 to have it.
#include "frontend/autoplay_fixture.hpp"

#include "autoplay/human/human_player.hpp"
#include "platform_sdl/client.hpp"
#include "platform_sdl/sdl_push_hand.hpp"
#include "support/virtual_display.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace autoplay_test {
namespace {

using autoplay::HumanPlayer;

TEST(HumanWindow, ANewcomerWinsTheFirstMissionThroughTheWindowsEvents) {
  if (const char* on = std::getenv("GRAYLOCK_HUMAN_WINDOW"); !on || std::string(on) != "1")
    GTEST_SKIP() << "a long run: set GRAYLOCK_HUMAN_WINDOW=1";
  TempDir dir;
  Game game(dir.path(), 9);
  game.start_up();
  test_support::VirtualDisplay display(1280, 720);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  client::SdlPushHand hand;
  AutoplayOptions options;
  options.slot = 0;
  options.seed = 3;
  HumanPlayer& player = HumanPlayer::install(game.engine(), options, hand, false);

  client::ClientOptions window;
  window.window_mode = client::ClientOptions::WindowMode::Windowed;
  window.seed = 3;
  window.fixed_frame_time = 1.0f / 60.0f;  // the same moments however fast the machine draws
  window.quality = 0;
  long long frames = 0;
  window.stop_when = [&](engine::Engine&) {
    // A rewarded video asked for (a health refill at the fail label) is watched to the end.
    if (game.ads().is_showing()) game.ads().finish_show(engine::ShowResult::Finished);
    return player.done() || ++frames > 60LL * 60 * 6;
  };
  ASSERT_EQ(client::run_client(game.engine(), window), 0);

  EXPECT_EQ(player.state(), AutoplayPlayer::State::Finished) << player.message();
  ASSERT_EQ(player.reports().size(), 1u);
  EXPECT_EQ(player.reports()[0].outcome, "completed");
  EXPECT_GT(hand.pushed(), 100);
  EXPECT_EQ(hand.refused(), 0);
  EXPECT_EQ(keys::levelUnlocked(1).read(game.prefs()), 1);
}

}  // namespace
}  // namespace autoplay_test
