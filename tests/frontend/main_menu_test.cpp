// The main menu in the real "MainMenu" scene: the first visit, the landing panel, the panel
// switch, the mode buttons, the store openings, the back key and the links.
#include "frontend/menu_fixture.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/text_field.hpp"
#include "economy/store_manager.hpp"
#include "frontend/networking_stand_in.hpp"
#include "frontend/popup.hpp"
#include "scenes/main_menu_scene.hpp"

#include <regex>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using frontend::MainMenuManager;

class MainMenuTest : public MenuFixture {
 protected:
  void open_as_returning_player() {
    write_returning_player();
    open_main_menu();
    run_seconds(0.6);
  }
  bool panel_open(int index) { return panel(index).active_in_tree(); }
  economy::StoreManager& store() { return *menu().store; }
  bool full_view_open() { return active("FullSpecification"); }
  bool name_is_numbered(const std::string& name, const std::string& base) {
    std::smatch match;
    if (!std::regex_match(name, match, std::regex(base + "([0-9]+)"))) return false;
    const int n = std::stoi(match[1]);
    return n >= MainMenuManager::kNameNumberMin && n <= MainMenuManager::kNameNumberMax;
  }
};

TEST_F(MainMenuTest, TheFirstVisitAsksForANameThenOpensTheBonusAndTheWelcome) {
  start_up();
  EXPECT_TRUE(active("MainArrow"));
  EXPECT_EQ(keys::kMainStart.read(prefs()), 1);
  EXPECT_EQ(count_events("MainStart"), 1);
  EXPECT_EQ(last_event("MainStart")->params, (engine::AnalyticsParams{{"levelIndex_111", 1}}));
  EXPECT_EQ(keys::kLogin.read(prefs()), 1);
  EXPECT_TRUE(panel_open(MainMenuManager::kNameEntryPanel));
  EXPECT_FALSE(active("DailyBonusManager")) << "no bonus before the name entry closes";
  run_seconds(0.6);

  ASSERT_TRUE(tap("SkipNameButton"));
  EXPECT_TRUE(name_is_numbered(keys::kName.read(prefs()), "Player")) << keys::kName.read(prefs());
  EXPECT_EQ(text_of(object("PlayerName")), keys::kName.read(prefs()));
  run_seconds(0.45);
  EXPECT_FALSE(active("DailyBonusManager"));
  run_seconds(0.1);
  EXPECT_TRUE(active("DailyBonusManager"));
  EXPECT_TRUE(active("DailyRewardPanel")) << "a first visit is a new day";
  EXPECT_FALSE(active("WelcomeOffer"));
  run_seconds(0.5);
  EXPECT_TRUE(active("WelcomeOffer_1"));
  EXPECT_EQ(keys::kWelcomeOffer.read(prefs()), 1);

  ASSERT_TRUE(tap(names::kClaimWelcome1Button));
  EXPECT_FALSE(active("WelcomeOffer_1"));
  EXPECT_TRUE(active("WelcomeOffer_2"));
  ASSERT_TRUE(tap(names::kClaimWelcome2Button));
  EXPECT_FALSE(active("WelcomeOffer"));
}

TEST_F(MainMenuTest, ATypedNameGetsANumberAndAnEmptyOneIsNoName) {
  start_up();
  run_seconds(0.6);
  engine::TextField& field = *object(names::kNameField).find<engine::TextField>();
  field.activate();
  field.submit();
  EXPECT_TRUE(keys::kName.read(prefs()).empty()) << "nothing typed is no name";
  ASSERT_TRUE(tap(names::kNameField));
  ui().type_text("Ghost");
  ASSERT_TRUE(tap(names::kConfirmNameButton));
  EXPECT_TRUE(name_is_numbered(keys::kName.read(prefs()), "Ghost")) << keys::kName.read(prefs());
  EXPECT_FALSE(panel(MainMenuManager::kNameEntryPanel).find<frontend::Popup>()->enabled());
}

TEST_F(MainMenuTest, TheNameEntryOpensOnlyOnce) {
  keys::kLogin.write(prefs(), 1);
  open_main_menu();
  EXPECT_FALSE(panel_open(MainMenuManager::kNameEntryPanel));
  EXPECT_TRUE(panel_open(MainMenuManager::kHomePanel));
}

TEST_F(MainMenuTest, BackFromAMatchLandsOnMultiplayerAndSkipsTheOpenings) {
  write_returning_player();
  keys::kOnceShow.write(prefs(), 1);
  MainMenuManager::multiMode = true;
  open_main_menu();
  run_seconds(1.5);
  EXPECT_TRUE(panel_open(MainMenuManager::kMultiplayerPanel));
  EXPECT_FALSE(MainMenuManager::multiMode);
  EXPECT_FALSE(active("DailyBonusManager"));
  EXPECT_FALSE(active("OffersPopup"));
  EXPECT_EQ(count_events("OffersPopUp"), 0);
}

TEST_F(MainMenuTest, ReturningPlayersSeeTheOffersWhenTheCounterIsOne) {
  write_returning_player();
  keys::kOnceShow.write(prefs(), 1);
  open_main_menu();
  EXPECT_TRUE(active("OffersPopup"));
  EXPECT_EQ(last_event("OffersPopUp")->params, (engine::AnalyticsParams{{"count", 1}}));
  ASSERT_TRUE(tap(names::kCloseOffersButton));
  EXPECT_TRUE(active("OffersPopup")) << "the first close shows the second offer";
  ASSERT_TRUE(tap(names::kCloseOffersButton));
  EXPECT_FALSE(active("OffersPopup"));
  run_seconds(0.6);
  EXPECT_TRUE(active("DailyBonusManager"));
  EXPECT_FALSE(active("WelcomeOffer")) << "the welcome offer shows once";
}

TEST_F(MainMenuTest, TheLoadoutButtonShowsTheOffersOnAPositiveMultipleOfFour) {
  const std::vector<std::pair<int, bool>> cases = {{8, true}, {4, true}, {6, false}, {0, false}, {-4, false}, {1, false}};
  for (const auto& [once_show, shows] : cases) {
    SCOPED_TRACE(once_show);
    TearDown();
    SetUp();
    open_as_returning_player();
    keys::kOnceShow.write(prefs(), once_show);
    menu()._LoadoutButton();
    EXPECT_EQ(active("OffersPopup"), shows);
    EXPECT_EQ(keys::kOnceShow.read(prefs()), shows ? 1 : once_show);
    EXPECT_EQ(count_events("OffersPopUp"), shows ? 1 : 0);
    EXPECT_TRUE(panel_open(MainMenuManager::kStorePanel));
    EXPECT_TRUE(active("AllWeapons")) << "on the weapons tab, every weapon";
  }
}

TEST_F(MainMenuTest, APackOpensItsStorePositionThroughTheOfferTable) {
  struct Case {
    bool offers_showing;
    int index;
    int position;
  };
  const Case cases[] = {{true, 3, 6},  {false, 3, 3},   {true, 0, 4},   {true, 7, 9},
                        {true, 8, 8},  {true, -1, -1},  {false, 11, -1}, {true, 40, -1}};
  open_as_returning_player();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.offers_showing ? " with offers" : ""));
    object("OffersPopup").set_active(c.offers_showing);
    MainMenuManager::closeStore = 0;
    object("FullSpecification").set_active(false);
    store()._currentWeapon = -1;
    menu()._OpenPack(c.index);
    EXPECT_EQ(store()._currentWeapon, c.position);
    EXPECT_EQ(full_view_open(), c.position >= 0) << "a position the store does not have opens nothing";
    EXPECT_EQ(MainMenuManager::closeStore, 1);
    EXPECT_TRUE(panel_open(MainMenuManager::kStorePanel));
  }
}

TEST_F(MainMenuTest, AStoreRequestFromAMissionOpensTheStoreASecondLater) {
  write_returning_player();
  keys::kOpenStore.write(prefs(), 1);
  keys::kWeaponIndex.write(prefs(), 2);
  open_main_menu();
  EXPECT_EQ(keys::kOpenStore.read(prefs()), 0);
  EXPECT_EQ(keys::kOnceShow.read(prefs()), 1);
  run_seconds(0.9);
  EXPECT_FALSE(panel_open(MainMenuManager::kStorePanel));
  run_seconds(0.2);
  EXPECT_TRUE(panel_open(MainMenuManager::kStorePanel));
  EXPECT_EQ(store()._currentWeapon, 2) << "the offers popup is not showing: no mapping";
  EXPECT_TRUE(full_view_open());
}

TEST_F(MainMenuTest, ThePanelSwitchClosesOnlyPanelsWithAPopup) {
  open_as_returning_player();
  open_panel(MainMenuManager::kSettingsPanel);
  ASSERT_TRUE(panel_open(MainMenuManager::kSettingsPanel));
  menu().EnablePanel(MainMenuManager::kCampaignPanel);
  EXPECT_FALSE(panel(MainMenuManager::kSettingsPanel).find<frontend::Popup>()->enabled());
  run_seconds(0.6);
  EXPECT_FALSE(panel_open(MainMenuManager::kSettingsPanel)) << "folded away, then deactivated";
  EXPECT_TRUE(panel_open(MainMenuManager::kCampaignPanel));
  EXPECT_TRUE(panel_open(MainMenuManager::kHomePanel)) << "home has no popup and stays under the others";
  EXPECT_EQ(panel(MainMenuManager::kCampaignPanel).transform().local_scale, glm::vec3(1.0f));
}

TEST_F(MainMenuTest, OfflinePracticeEntersTheCampaign) {
  open_as_returning_player();
  keys::kQuickPlay.write(prefs(), 1);
  auto& network = frontend::NetworkingStandIn::of(engine());
  network.set_connected(true);
  panel(MainMenuManager::kMultiplayerPanel).set_active(true);
  MainMenuManager::modeNumber = 1;

  menu()._OfflinePracticeButton();
  EXPECT_EQ(count_events("MainClick"), 1);
  EXPECT_EQ(keys::kMainClick.read(prefs()), 1);
  EXPECT_EQ(keys::kQuickPlay.read(prefs()), 0);
  EXPECT_EQ(text_of(*object(names::kQuickPlayButton).find_child("Label")), "Quick Play: Offline Practice");
  EXPECT_EQ(MainMenuManager::modeNumber, 0);
  EXPECT_FALSE(network.is_connected());
  EXPECT_TRUE(network.offline_mode());
  EXPECT_TRUE(panel_open(MainMenuManager::kCampaignPanel));
  EXPECT_FALSE(panel(MainMenuManager::kMultiplayerPanel).active());
  EXPECT_EQ(keys::kOnceMulti.read(prefs()), 1);

  menu()._OfflinePracticeButton();
  EXPECT_EQ(count_events("MainClick"), 1) << "reported the first time only";
}

TEST_F(MainMenuTest, AConnectionThatWillNotCloseKeepsThePlayerWhereTheyAre) {
  open_as_returning_player();
  auto& network = frontend::NetworkingStandIn::of(engine());
  network.set_connected(true);
  network.refuse_disconnect = true;
  menu()._OfflinePracticeButton();
  EXPECT_FALSE(panel_open(MainMenuManager::kCampaignPanel));
  EXPECT_FALSE(network.offline_mode());
}

TEST_F(MainMenuTest, TheModeButtonsSetTheQuickPlayLabel) {
  open_as_returning_player();
  engine::Text& label = *menu().quickPlayText;
  EXPECT_EQ(label.text, "Quick Play: Offline Practice");
  menu()._MultiplayerButton();
  EXPECT_EQ(MainMenuManager::modeNumber, 1);
  EXPECT_EQ(label.text, "Quick Play: Offline Practice") << "the multiplayer button leaves the choice alone";
  EXPECT_TRUE(panel_open(MainMenuManager::kMultiplayerPanel));
  EXPECT_TRUE(active("LobbyObject"));
  menu()._LobbyButton();
  EXPECT_EQ(keys::kQuickPlay.read(prefs()), 1);
  EXPECT_EQ(label.text, "Quick Play: Multiplayer");
  menu().EnablePanel(MainMenuManager::kHomePanel);
  run_seconds(0.6);
  ASSERT_TRUE(tap(names::kQuickPlayButton));
  EXPECT_TRUE(panel_open(MainMenuManager::kMultiplayerPanel)) << "quick play follows the saved choice";
}

TEST_F(MainMenuTest, TheBackKeyOpensTheQuitDialogOnce) {
  open_as_returning_player();
  auto& input = engine::Input::of(engine());
  input.tap(engine::input_names::kBack);
  step();
  ASSERT_TRUE(panel_open(MainMenuManager::kQuitPanel));
  run_seconds(0.6);
  const std::size_t voices = menu().audioPlay->voices().size();
  input.tap(engine::input_names::kBack);
  step();
  EXPECT_TRUE(panel_open(MainMenuManager::kQuitPanel));
  EXPECT_EQ(menu().audioPlay->voices().size(), voices) << "no second click";
  ASSERT_TRUE(tap("QuitNoButton"));
  run_seconds(0.6);
  EXPECT_FALSE(panel_open(MainMenuManager::kQuitPanel));
  EXPECT_FALSE(MainMenuManager::quitRequested);
  menu()._QuitButton();
  run_seconds(0.6);
  ASSERT_TRUE(tap("QuitYesButton"));
  EXPECT_TRUE(MainMenuManager::quitRequested);
}

TEST_F(MainMenuTest, LinksOpenTheirAddresses) {
  open_as_returning_player();
  for (const char* button : {"MoreButton", "PrivacyPolicyButton", "CrossPromotionButton0", "CrossPromotionButton1",
                             "CrossPromotionButton2", "ShareButton", "RateButton"})
    ASSERT_TRUE(tap(button)) << button;
  const MainMenuManager& m = menu();
  EXPECT_EQ(device().opened_urls(),
            (std::vector<std::string>{m.developerPageAddress, m.privacyPolicyAddress, m.crossPromotionAddresses[0],
                                      m.crossPromotionAddresses[1], m.crossPromotionAddresses[2]}));
  EXPECT_TRUE(active("RateUsPrompt")) << "the rate button asks for a rating first";
}

TEST_F(MainMenuTest, ARemovedPlayerIsWarnedAndTheFlagClearsASecondLater) {
  write_returning_player();
  MainMenuManager::kickedFromMulti = true;
  open_main_menu();
  EXPECT_TRUE(active("WarningMulti"));
  run_seconds(0.9);
  EXPECT_TRUE(MainMenuManager::kickedFromMulti);
  run_seconds(0.2);
  EXPECT_FALSE(MainMenuManager::kickedFromMulti);
}

TEST_F(MainMenuTest, TheDailyRewardButtonShowsItsPanel) {
  open_as_returning_player();
  EXPECT_FALSE(active("DailyRewardPanel")) << "today's bonus is claimed: the opening shows nothing";
  ASSERT_TRUE(tap("DailyRewardButton"));
  EXPECT_TRUE(active("DailyRewardPanel"));
  EXPECT_TRUE(active("DailyBonusManager"));
  ASSERT_TRUE(tap(names::kCloseDailyRewardButton));
  EXPECT_FALSE(active("DailyRewardPanel"));
}

}  // namespace
}  // namespace menu_test
