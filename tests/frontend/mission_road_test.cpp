// The road from start-up to the mission as a player taps it: "Startup", the main menu's first
// visit, the campaign entry, the level list, the briefing, the start button, the loading panel and
// the mission scene. Every step goes through the real buttons and the interface's routing.
#include "frontend/menu_fixture.hpp"

#include "frontend/loading_manager.hpp"
#include "scenes/main_menu_scene.hpp"

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using frontend::MainMenuManager;

class MissionRoadTest : public MenuFixture {
 protected:
  // From a fresh install to the home panel with nothing in the way.
  void reach_home() {
    start_up();
    ASSERT_EQ(scene(), scenes::kMainMenu);
    run_seconds(0.6);
    ASSERT_TRUE(tap(names::kConfirmNameButton)) << "the name entry opens on the first visit";
    run_seconds(1.2);
    ASSERT_TRUE(tap(names::kClaimWelcome1Button));
    ASSERT_TRUE(tap(names::kClaimWelcome2Button));
    ASSERT_TRUE(tap(names::kCloseDailyRewardButton)) << "a first visit is a new day of the daily bonus";
    run_seconds(0.6);
  }
  void open_campaign() {
    ASSERT_TRUE(tap(names::kCampaignButton));
    run_seconds(0.6);
    ASSERT_TRUE(active(names::kLevelSelection));
  }
};

TEST_F(MissionRoadTest, SlotZeroGoesFromTheMenuToTheMission) {
  reach_home();
  open_campaign();
  step(30);  // the list glides to the preselected level

  ASSERT_TRUE(tap("1")) << "level button 1 is slot 0";
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 0);
  EXPECT_EQ(keys::kTempLevel.read(prefs()), 1);
  ASSERT_TRUE(active(names::kBriefing));
  EXPECT_FALSE(text_of(child(names::kBriefing, "Mission1")).empty());

  ASSERT_TRUE(tap(names::kStartMissionButton));
  EXPECT_TRUE(active(names::kLoadingPanel));
  const engine::WeakRef<engine::Entity> loading_panel = find_any(names::kLoadingPanel);
  EXPECT_FALSE(active(names::kLevelSelection)) << "the briefing's object is hidden";
  ASSERT_NE(last_event("LevelInit"), nullptr);
  EXPECT_EQ(last_event("LevelInit")->params, (engine::AnalyticsParams{{"levelIndex_111", 1}}));

  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kGamePlay; }, 600));
  EXPECT_FALSE(frontend::LoadingManager::loading) << "the request is used up";
  EXPECT_NE(loading_panel.get(), nullptr) << "the panel stays on screen across the scene change";
  step(2);
  EXPECT_EQ(loading_panel.get(), nullptr) << "the menu's panel does not stay over the mission";
}

TEST_F(MissionRoadTest, ALockedSlotRefusesTheStart) {
  reach_home();
  open_campaign();
  EXPECT_FALSE(tap("3")) << "the third card lies under the briefing";
  ASSERT_TRUE(tap("2"));
  step(60);  // the list glides the second card to the briefing's side
  ASSERT_TRUE(tap("3")) << "a locked level can still be looked at";
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 2);
  EXPECT_FALSE(tap(names::kStartMissionButton)) << "slot 2 is locked";
  step(10);
  EXPECT_EQ(scene(), scenes::kMainMenu);
  EXPECT_FALSE(active(names::kLoadingPanel));
  EXPECT_EQ(count_events("LevelInit"), 0);
}

TEST_F(MissionRoadTest, ComingBackFromTheMissionShowsTheMenuAgain) {
  reach_home();
  open_campaign();
  ASSERT_TRUE(tap("1"));
  ASSERT_TRUE(tap(names::kStartMissionButton));
  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kGamePlay; }, 600));
  step(5);
  ASSERT_TRUE(engine().load_scene(scenes::kMainMenu));
  step();
  run_seconds(0.6);
  EXPECT_TRUE(active("HomePanel"));
  EXPECT_FALSE(active("NameEntryPanel")) << "the name entry opens once";
  EXPECT_EQ(engine().find_every<frontend::MainMenuManager>().size(), 1u);
}

}  // namespace
}  // namespace menu_test
