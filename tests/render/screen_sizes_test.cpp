// The road a new player takes -- the main menu, the level list, the briefing, a mission and the
// win screen -- photographed through the real client at 800x600, 1280x720, 1920x1080 and in
// portrait, and checked on each screen with engine::check_layout against the real font's glyphs:
// nothing printed over anything, nothing cut, nothing off the screen, no text too big for its
// place. The pictures stay in <build>/screenshots. Each size is one run of the whole road drawn by
// the software renderer under the sanitizers: about half a minute alone, longer beside the rest of
// the suite; the box-only check of every screen at many more sizes is the fast one
// (tests/frontend/screen_layout_test.cpp).
#include "core/saved_keys.hpp"
#include "engine/ui/layout_check.hpp"
#include "engine/ui/ui_rect.hpp"
#include "mission/gameplay_controller.hpp"
#include "render/layout_shots.hpp"
#include "render/shot_harness.hpp"
#include "scenes/main_menu_scene.hpp"

#include <SDL2/SDL.h>

#include <memory>
#include <sstream>

namespace shot_test {
namespace {

namespace names = scenes::main_menu_names;

class ScreenSizes : public ::testing::TestWithParam<SizeCase> {
 protected:
  /// Checks the screen as it stands and asks for a picture of the next frame.
  Step look_at(const std::string& screen) {
    return [this, screen](ShotGame& g) {
      engine::LayoutCheckOptions options;
      options.text_extent = glyph_extent;
      for (const auto& p : engine::check_layout(engine::UiSystem::of(g.engine()), options))
        problems.push_back(screen + ": " + p.describe());
      ++screens_seen;
      return shots.shoot(screen + "_" + GetParam().name)(g);
    };
  }

  FrameShots shots;
  std::vector<std::string> problems;
  int screens_seen = 0;
};

/// A click of the mouse on the map where no level card lies, as a player closes the briefing.
Step click_empty_map(bool down) {
  return [down](ShotGame& g) {
    engine::Entity* map = g.find_any(names::kMapViewport);
    if (!map) {
      g.failures.push_back("no map on the level list");
      return true;
    }
    const engine::Rect r = engine::UiRect::of(*map).screen_rect();
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(r.min.x + 8.0f);
    e.button.y = static_cast<int>(engine::UiSystem::of(g.engine()).screen_size().y - (r.min.y + 8.0f));
    SDL_PushEvent(&e);
    return true;
  };
}

void win_the_mission(ShotGame& g) {
  auto* mission = mission::GameplayController::Instance.get();
  if (!mission) {
    g.failures.push_back("no mission controller");
    return;
  }
  while (mission->enemyKilled < mission->totalEnemies) mission->OnEnemyKilled();
}

TEST_P(ScreenSizes, EveryScreenOfTheRoadIsWholeAndReadable) {
  const SizeCase& c = GetParam();
  ShotGame game;
  const std::vector<Step> script = {
      act([](ShotGame& g) { g.engine().load_scene(scenes::kStartup); }),
      wait_for_scene(scenes::kMainMenu),
      wait_seconds(0.6),
      look_at("name_entry"),
      shots.saved_all(),
      tap(names::kConfirmNameButton),
      wait_seconds(1.2),
      look_at("welcome"),
      shots.saved_all(),
      tap(names::kClaimWelcome1Button),
      tap(names::kClaimWelcome2Button),
      wait_seconds(1.0),
      look_at("daily_bonus"),
      shots.saved_all(),
      tap(names::kCloseDailyRewardButton),
      wait_seconds(0.6),
      look_at("main_menu"),
      shots.saved_all(),
      tap(names::kCampaignButton),
      wait_seconds(1.5),
      click_empty_map(true),
      wait_seconds(0.1),
      click_empty_map(false),
      wait_seconds(0.3),
      act([](ShotGame& g) {
        if (engine::Entity* b = g.find_any(names::kBriefing); b && b->active_in_tree())
          g.failures.push_back("a click on the map did not close the briefing");
      }),
      look_at("level_list"),
      shots.saved_all(),
      tap("1"),
      wait_seconds(1.0),
      look_at("briefing"),
      shots.saved_all(),
      tap(names::kStartMissionButton),
      wait_for_scene(scenes::kGamePlay),
      wait_seconds(2.5),
      look_at("mission"),
      shots.saved_all(),
      act(win_the_mission),
      wait_until("the win screen",
                 [](ShotGame&) {
                   auto* mission = mission::GameplayController::Instance.get();
                   return mission && mission->levelCompletePanel && mission->levelCompletePanel->active_in_tree();
                 }),
      wait_seconds(1.0),
      look_at("win"),
      shots.saved_all(),
      shots.saved_all(),
  };
  const ShotResult result = take_shot(game, std::string("road_") + c.name, script, 2, false, c.size, &shots);
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  ASSERT_EQ(result.exit_code, 0);
  EXPECT_EQ(screens_seen, 8);
  std::ostringstream list;
  for (const auto& p : problems) list << "\n  " << p;
  EXPECT_TRUE(problems.empty()) << problems.size() << " layout problems at " << c.name << ":" << list.str();

  // Every picture is the window's size and shows something.
  ASSERT_EQ(shots.saved->size(), 8u);
  for (const fs::path& file : *shots.saved) {
    const Image image = load_png(file);
    ASSERT_GT(image.width, 0) << file;
    EXPECT_EQ(image.width, c.size.x) << file;
    EXPECT_EQ(image.height, c.size.y) << file;
    EXPECT_GT(variety(image).brightness_spread, 0.02f) << file << " is blank";
  }
}

/// The frame-time overlay over the mission: in a corner where it covers nothing of the HUD (the
/// kill counter was under it once on a 4:3 window). The sizes where the HUD is most crowded.
class FrameOverlayOverTheMission : public ScreenSizes {};

TEST_P(FrameOverlayOverTheMission, CoversNothingOfTheHud) {
  const SizeCase& c = GetParam();
  ShotGame game;
  auto occupied = std::make_shared<std::vector<engine::Rect>>();
  SDL_Event f3{};
  f3.type = SDL_KEYDOWN;
  f3.key.keysym.sym = SDLK_F3;
  const std::vector<Step> script = {
      act([](ShotGame& g) {
        core::keys::kLogin.write(g.engine().prefs(), 1);
        core::keys::kWelcomeOffer.write(g.engine().prefs(), 1);
        g.engine().load_scene(scenes::kStartup);
      }),
      wait_for_scene(scenes::kMainMenu),
      wait_seconds(1.2),
      tap(names::kCloseDailyRewardButton),
      wait_seconds(0.6),
      tap(names::kCampaignButton),
      wait_seconds(1.5),
      tap(names::kStartMissionButton),
      wait_for_scene(scenes::kGamePlay),
      wait_seconds(2.5),
      act([f3](ShotGame&) {
        SDL_Event copy = f3;
        SDL_PushEvent(&copy);
      }),
      wait_seconds(0.5),
      act([occupied](ShotGame& g) { *occupied = engine::occupied_rects(engine::UiSystem::of(g.engine())); }),
  };
  const ShotResult result = take_shot(game, std::string("frame_overlay_mission_") + c.name, script, 2, false, c.size);
  for (const auto& f : game.failures) ADD_FAILURE() << f;
  ASSERT_EQ(result.exit_code, 0);
  ASSERT_TRUE(result.last_frame.frame_overlay.has_value()) << "F3 shows the overlay";
  const client::FrameOverlayLayout& o = *result.last_frame.frame_overlay;
  ASSERT_FALSE(occupied->empty());
  for (const engine::Rect& r : *occupied)
    EXPECT_FALSE(o.panel.overlaps(r)) << "the overlay covers (" << r.min.x << ", " << r.min.y << ")-(" << r.max.x << ", "
                                      << r.max.y << ")";
  const engine::Rect screen{glm::vec2(0.0f), glm::vec2(c.size)};
  EXPECT_TRUE(screen.contains(o.panel.min) && screen.contains(o.panel.max));
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenSizes,
                         ::testing::Values(SizeCase{"800x600", {800, 600}}, SizeCase{"1280x720", {1280, 720}},
                                           SizeCase{"1920x1080", {1920, 1080}}, SizeCase{"720x1280", {720, 1280}}),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Windows, FrameOverlayOverTheMission,
                         ::testing::Values(SizeCase{"800x600", {800, 600}}, SizeCase{"720x1280", {720, 1280}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shot_test
