// Every screen of the menus and the mission, laid out at the window sizes a player may have, from
// 800x600 to 2560x1440 and in portrait: no text over a text, no button over a button, nothing
// cut by a panel and nothing off the screen, by the interface model's rectangles
// (engine::check_layout states the rule). The screenshot tests repeat the check with the real
// font's glyphs.
#include "frontend/menu_fixture.hpp"

#include "engine/camera/screen.hpp"
#include "engine/ui/layout_check.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/gameplay_shop.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/main_menu_scene.hpp"

#include <sstream>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;

const glm::ivec2 kSizes[] = {{800, 600},   {1024, 768}, {1280, 720},  {1280, 1024}, {1366, 768}, {1920, 1080},
                             {2560, 1440}, {2560, 1080}, {720, 1280}, {500, 700},   {1080, 1920}};

class ScreenLayoutTest : public MenuFixture {
 protected:
  void set_size(glm::ivec2 size) {
    engine::Screen::of(engine()).report_window_size(size.x, size.y);
    ui().set_screen_size(glm::vec2(size));
    ui().layout();
  }
  /// The screen as it stands, at every size; the problems of each size are listed together.
  void expect_fits(const std::string& screen) {
    const glm::vec2 before = ui().screen_size();
    for (const glm::ivec2 size : kSizes) {
      set_size(size);
      const auto problems = engine::check_layout(ui());
      std::ostringstream list;
      for (const auto& p : problems) list << "\n  " << p.describe();
      EXPECT_TRUE(problems.empty()) << screen << " at " << size.x << "x" << size.y << ":" << list.str();
    }
    set_size(glm::ivec2(before));
  }
  void reach_home() {
    start_up();
    run_seconds(0.6);
    expect_fits("the name entry");
    ASSERT_TRUE(tap(names::kConfirmNameButton));
    run_seconds(1.2);
    expect_fits("the welcome offer");
    ASSERT_TRUE(tap(names::kClaimWelcome1Button));
    expect_fits("the welcome offer's second page");
    ASSERT_TRUE(tap(names::kClaimWelcome2Button));
    expect_fits("the daily bonus of a first visit");
    ASSERT_TRUE(tap(names::kCloseDailyRewardButton));
    run_seconds(0.6);
  }
};

TEST_F(ScreenLayoutTest, TheMenusFitEveryWindow) {
  reach_home();
  expect_fits("the home panel");
  menu()._QuitButton();
  run_seconds(0.6);
  expect_fits("the quit dialog");
  ASSERT_TRUE(tap("QuitNoButton"));
  run_seconds(0.6);

  ASSERT_TRUE(tap(names::kCampaignButton));
  run_seconds(1.0);
  expect_fits("the level list with the briefing");
  ASSERT_TRUE(tap("GrenadeTileAddButton"));
  step();
  expect_fits("the grenade buy panel");
  ASSERT_TRUE(tap("GrenadeBuyBuyMinButton"));
  step();
  expect_fits("the purchase confirmation");
}

TEST_F(ScreenLayoutTest, TheMissionScreensFitEveryWindow) {
  write_returning_player();
  open_main_menu();
  run_seconds(0.6);
  ASSERT_TRUE(tap(names::kCampaignButton));
  run_seconds(1.0);
  ASSERT_TRUE(tap(names::kStartMissionButton));
  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kGamePlay; }, 600));
  run_seconds(2.5);
  expect_fits("the mission");
  auto* mission = mission::GameplayController::Instance.get();
  ASSERT_NE(mission, nullptr);
  mission->_PauseButton();
  run_seconds(0.8);  // the panel's opening motion
  expect_fits("the pause panel");
  ASSERT_TRUE(tap(scenes::kSettingsButtonName));
  step();
  expect_fits("the mission's settings");
  ASSERT_TRUE(tap(scenes::kCloseSettingButtonName));
  step();
  ASSERT_TRUE(tap(scenes::kResumeButtonName));
  step();
  ASSERT_TRUE(tap(scenes::kGrenadeButtonName)) << "no grenades: the shop opens";
  step();
  expect_fits("the mission's supplies shop");
  mission->_gameplayShop->_CrossGernadeButton();
  step();

  while (mission->enemyKilled < mission->totalEnemies) mission->OnEnemyKilled();
  run_seconds(2.0);
  expect_fits("the level-up screen");
  if (active(scenes::kLevelUpContinueButtonName)) {
    ASSERT_TRUE(tap(scenes::kLevelUpContinueButtonName));
  }
  ASSERT_TRUE(runner().run_until([&] { return mission->levelCompletePanel->active_in_tree(); }, 600));
  run_seconds(0.5);
  expect_fits("the win screen");

  // The panels that come over it: the rating prompt, a bonus won by video, no video to show.
  const struct {
    const char* panel;
    const char* picture;
  } offers[] = {{scenes::kRateUsPanelName, nullptr},
                {"OfflineRewardPanel", "RewardDoubleGold"},
                {"OfflineNoVideoPanel", nullptr}};
  for (const auto& o : offers) {
    engine::Entity& panel = object(o.panel);
    panel.set_active(true);
    if (o.picture) child(o.panel, std::string("Card/") + o.picture).set_active(true);
    step();
    expect_fits(o.panel);
    panel.set_active(false);
  }
}

TEST_F(ScreenLayoutTest, TheFailureScreensFitEveryWindow) {
  write_returning_player();
  open_main_menu();
  run_seconds(0.6);
  ASSERT_TRUE(tap(names::kCampaignButton));
  run_seconds(1.0);
  ASSERT_TRUE(tap(names::kStartMissionButton));
  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kGamePlay; }, 600));
  run_seconds(2.5);
  auto* damage = engine().find_first<kit::kv_PlayerDamage>();
  ASSERT_NE(damage, nullptr);
  damage->OnEnemyDamage(damage->health - 1.0f, damage->transform().position(), -1);
  run_seconds(0.5);
  expect_fits("the critical-condition panel");
  ASSERT_TRUE(tap(scenes::kEndMissionButtonName));
  run_seconds(3.0);
  expect_fits("the failure screen");
}

}  // namespace
}  // namespace menu_test
