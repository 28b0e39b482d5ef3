// The panel of level pictures: count-ups that end on the saved value, grouped thousands, star
// marks from the catalogue, and the pictures of unlocked levels.
#include "frontend/menu_fixture.hpp"
#include "frontend/screen_availability.hpp"

#include "campaign/level_manager.hpp"
#include "campaign/missions_abstract.hpp"
#include "campaign/number_format.hpp"
#include "engine/ui/image.hpp"
#include "kit/menu_style.hpp"
#include "scenes/main_menu_scene.hpp"

#include <vector>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using campaign::LevelManager;
using frontend::MainMenuManager;

TEST(NumberFormat, GroupsThousands) {
  const std::vector<std::pair<long long, const char*>> cases = {
      {0, "0"},         {7, "7"},           {999, "999"},          {1000, "1,000"},
      {12345, "12,345"}, {1000000, "1,000,000"}, {-4321, "-4,321"}, {-9223372036854775807LL - 1, "-9,223,372,036,854,775,808"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(campaign::format_grouped(value), text) << value;
}

TEST(CountUp, EndsOnTheSavedValue) {
  struct Case {
    int value;
    std::vector<int> expected_head;  // the first values shown
    std::size_t frames;              // values shown in all
  };
  const Case cases[] = {
      {0, {}, 0},
      {-50, {}, 0},
      {1, {0, 1}, 2},
      {19, {0, 19}, 2},    // a twentieth of 19 is 0: one step to the value
      {20, {0, 1, 2}, 21},
      {1000, {0, 50, 100}, 21},
      {1010, {0, 50, 100}, 22},  // the last whole step falls short; the count ends on 1010
      {2147483647, {0, 107374182}, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::vector<int> values = LevelManager::count_up_values(c.value);
    ASSERT_EQ(values.size(), c.frames);
    for (std::size_t i = 0; i < c.expected_head.size(); ++i) EXPECT_EQ(values[i], c.expected_head[i]);
    if (!values.empty()) {
      EXPECT_EQ(values.back(), c.value);
    }
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);
  }
}

class LevelManagerTest : public MenuFixture {
 protected:
  LevelManager& levels() { return *panel(MainMenuManager::kCampaignPanel).find<LevelManager>(); }
  engine::Entity& card(int slot) { return *object(names::kLevelContent).children().at(static_cast<std::size_t>(slot)); }
};

TEST_F(LevelManagerTest, GoldCountsUpFrameByFrameWithGroupedThousands) {
  write_returning_player();
  keys::kGold.write(prefs(), 1000);
  open_main_menu();
  engine::Text& gold = *levels().goldText;
  engine::Text& cash = *levels().cashText;
  menu().EnablePanel(MainMenuManager::kCampaignPanel);
  std::vector<std::string> shown{gold.text};
  for (int frame = 0; frame < 25; ++frame) {
    step();
    if (shown.back() != gold.text) shown.push_back(gold.text);
  }
  ASSERT_EQ(shown.size(), 21u);
  EXPECT_EQ(shown[0], "0");
  EXPECT_EQ(shown[1], "50");
  EXPECT_EQ(shown[19], "950");
  EXPECT_EQ(shown[20], "1,000");
  EXPECT_EQ(cash.text, "0") << "no cash: the label is left as it was";
}

TEST_F(LevelManagerTest, UnlockedLevelsShowTheirPictureNumberAndEarnedStars) {
  write_returning_player();
  keys::kNextLevel.write(prefs(), 3);
  keys::levelUnlocked(1).write(prefs(), 1);
  keys::levelUnlocked(2).write(prefs(), 1);
  // The list's own copy of the catalogue, with stars marked on record 1 (2 is not a star).
  auto& store = core::GameServices::of(engine()).data_files();
  campaign::MissionsAbstract catalogue =
      campaign::load_mission_catalogue(store, prefs(), engine().resources(), campaign::MissionReader::LevelManager);
  ASSERT_GE(catalogue.mission.size(), 20u);
  catalogue.mission[1].star1 = 1;
  catalogue.mission[1].star2 = 2;
  catalogue.mission[1].star3 = 1;
  campaign::save_mission_catalogue(store, catalogue, campaign::MissionReader::LevelManager);
  keys::kMissionXML10.write(prefs(), 1);  // the briefing has seeded its copy before, so it keeps the stars

  open_main_menu();
  open_panel(MainMenuManager::kCampaignPanel);
  EXPECT_TRUE(card(1).find_child("FilledStar")->active());
  EXPECT_FALSE(card(1).find_child("FilledStar (1)")->active()) << "only the value 1 shows a star";
  EXPECT_TRUE(card(1).find_child("FilledStar (2)")->active());
  EXPECT_FALSE(card(0).find_child("FilledStar")->active());
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_TRUE(card(slot).find_child("Text")->active()) << slot;
    EXPECT_EQ(card(slot).find<engine::Image>()->color, kit::style::kPanelRaised) << slot;
  }
  EXPECT_FALSE(card(3).find_child("Text")->active()) << "a locked level shows no number";
  EXPECT_EQ(card(3).find<engine::Image>()->color, kit::style::kPanelSunken);
}

TEST_F(LevelManagerTest, BackAndShopButtonsSwapThePanels) {
  // The shop button comes with the store: the store's stand-in plays its part.
  frontend::available_screens = frontend::ScreenAvailability::all();
  write_returning_player();
  open_main_menu();
  open_panel(MainMenuManager::kCampaignPanel);
  ASSERT_TRUE(tap(names::kBackButton));
  EXPECT_FALSE(panel(MainMenuManager::kCampaignPanel).active());
  EXPECT_TRUE(panel(MainMenuManager::kHomePanel).active());

  open_panel(MainMenuManager::kCampaignPanel);
  ASSERT_TRUE(tap("LevelShopButton"));
  EXPECT_FALSE(panel(MainMenuManager::kCampaignPanel).active());
  EXPECT_TRUE(panel(MainMenuManager::kStorePanel).active());
}

}  // namespace
}  // namespace menu_test
