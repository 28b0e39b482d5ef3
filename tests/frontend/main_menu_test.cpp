// The main menu in the real "MainMenu" scene: the first visit, the landing panel, the panel
// switch, the mode buttons, the store openings, the back key and the links.
#include "frontend/menu_fixture.hpp"

#include "core/game_services.hpp"
#include "core/link_settings.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/text_field.hpp"
#include "economy/store_manager.hpp"
#include "engine/net/network.hpp"
#include "engine/net/offline_network.hpp"
#include "kit/popup.hpp"
#include "frontend/screen_availability.hpp"
#include "scenes/main_menu_scene.hpp"

#include <regex>

namespace menu_test {
namespace {

/// A service connected to a server until it lets go (unless it refuses to, as one that cannot
/// close at once does).
class ConnectionStandIn : public engine::net::OfflineNetwork {
 public:
  using OfflineNetwork::OfflineNetwork;
  // Stays true until a disconnect is accepted; tests read it to see whether the server was really
  // left.
  bool server_connection = true;
  // When set, disconnect() returns without changing anything, so connected() goes on being true
  // and the menu sees a connection that does not close.
  bool refuse_disconnect = false;
  // True in offline mode as well, so leaving the server and then going offline still reads as
  // connected.
  bool connected() const override { return server_connection || offline_mode(); }
  // Without the refusal it completes within the call, so a test can check the outcome right after
  // the button's handler without running frames.
  void disconnect() override {
    if (refuse_disconnect) return;
    server_connection = false;
    OfflineNetwork::disconnect();
  }
};

ConnectionStandIn& install_connection(engine::Engine& engine) {
  auto service = std::make_unique<ConnectionStandIn>(engine);
  ConnectionStandIn& installed = *service;
  engine::net::Network::of(engine).install(std::move(service));
  return installed;
}


namespace names = scenes::main_menu_names;
using frontend::MainMenuManager;

// Runs the menu's logic in its real scene, mostly by calling its handlers or tapping its buttons,
// then reads panels, keys and reported events. What the menu decides on opening comes from keys
// and static flags, so tests write those before open_main_menu and write later whatever the
// opening itself would use up.
class MainMenuTest : public MenuFixture {
 protected:
  // A test that needs particular screens chooses them before this call, since the menu is built
  // here.
  void open_as_returning_player() {
    write_returning_player();
    open_main_menu();
    run_seconds(0.6);
  }
  bool panel_open(int index) { return panel(index).active_in_tree(); }
  /// The menu's logic for screens still to come runs against their stand-ins: a test of it builds
  /// the menu with every screen in.
  void with_every_screen() { frontend::available_screens = frontend::ScreenAvailability::all(); }
  // Dereferences the menu's store, so it needs an open menu that was built with the store screen.
  economy::StoreManager& store() { return *menu().store; }
  bool full_view_open() { return active("FullSpecification"); }
  // Matches the whole name against the base followed by digits, then checks the number against the
  // inclusive limits. The base goes into a regular expression unescaped, so it has to be plain
  // letters, as "Player" and "Ghost" are.
  bool name_is_numbered(const std::string& name, const std::string& base) {
    std::smatch match;
    if (!std::regex_match(name, match, std::regex(base + "([0-9]+)"))) return false;
    const int n = std::stoi(match[1]);
    return n >= MainMenuManager::kNameNumberMin && n <= MainMenuManager::kNameNumberMax;
  }
};

// The opening is a chain in which each part waits for the one before it: name entry, then the
// daily bonus, then the welcome offer on top of the bonus.
TEST_F(MainMenuTest, TheFirstVisitAsksForANameThenOpensTheBonusAndTheWelcome) {
  start_up();
  EXPECT_TRUE(active("MainArrow"));
  EXPECT_EQ(keys::kMainStart.read(prefs()), 1);
  EXPECT_EQ(count_events("MainStart"), 1);
  EXPECT_EQ(last_event("MainStart")->params, (engine::AnalyticsParams{{"levelIndex_111", 1}}));
  // This key marks the name entry as shown; a later visit that finds it set goes straight to the
  // home panel.
  EXPECT_EQ(keys::kLogin.read(prefs()), 1);
  EXPECT_TRUE(panel_open(MainMenuManager::kNameEntryPanel));
  EXPECT_FALSE(active("DailyBonusManager")) << "no bonus before the name entry closes";
  run_seconds(0.6);

  ASSERT_TRUE(tap("SkipNameButton"));
  EXPECT_TRUE(name_is_numbered(keys::kName.read(prefs()), "Player")) << keys::kName.read(prefs());
  EXPECT_EQ(text_of(object("PlayerName")), keys::kName.read(prefs()));
  // The bonus follows half a second after the name entry is left: absent at 0.45 seconds, present
  // at 0.55.
  run_seconds(0.45);
  EXPECT_FALSE(active("DailyBonusManager"));
  run_seconds(0.1);
  EXPECT_TRUE(active("DailyBonusManager"));
  EXPECT_TRUE(active("DailyRewardPanel")) << "a first visit is a new day";
  EXPECT_FALSE(active("WelcomeOffer"));
  // The welcome comes later than the bonus, so a further half second has to pass before its first
  // page is up.
  run_seconds(0.5);
  EXPECT_TRUE(active("WelcomeOffer_1"));
  EXPECT_EQ(keys::kWelcomeOffer.read(prefs()), 1);

  // The two pages are closed one after the other: claiming the first brings up the second, and
  // claiming the second closes the whole offer.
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
  // Submits the field while it is still empty, which must neither store a name nor keep the player
  // from typing one afterwards.
  field.activate();
  field.submit();
  EXPECT_TRUE(keys::kName.read(prefs()).empty()) << "nothing typed is no name";
  ASSERT_TRUE(tap(names::kNameField));
  ui().type_text("Ghost");
  ASSERT_TRUE(tap(names::kConfirmNameButton));
  EXPECT_TRUE(name_is_numbered(keys::kName.read(prefs()), "Ghost")) << keys::kName.read(prefs());
  // A disabled popup means that closing has begun; the panel itself stays active until the fold
  // has ended, so its active state would not tell yet.
  EXPECT_FALSE(panel(MainMenuManager::kNameEntryPanel).find<kit::Popup>()->enabled());
}

TEST_F(MainMenuTest, TheCallsignFieldTakesTheTypingWithACaretFromTheStart) {
  start_up();
  run_seconds(0.6);
  engine::TextField& field = *object(names::kNameField).find<engine::TextField>();
  EXPECT_EQ(ui().focused_text_field(), &field) << "no click needed before typing";
  EXPECT_FALSE(child(names::kNameField, "Placeholder").find<engine::Text>()->enabled()) << "the caret shows instead";
  ui().type_text("Ghost");
  const std::string shown = text_of(child(names::kNameField, "Text"));
  // The caret may be on or off in this frame, so both forms are accepted; the loop below then
  // waits for the form with the caret.
  EXPECT_TRUE(shown == "Ghost" || shown == std::string("Ghost") + engine::TextField::kCaret) << shown;
  bool caret_seen = false;
  // Steps one frame at a time, because the caret shows for part of each blink and a longer jump
  // could land in the dark part again.
  for (int frame = 0; frame < 60 && !caret_seen; ++frame) {
    step();
    caret_seen = text_of(child(names::kNameField, "Text")) == std::string("Ghost") + engine::TextField::kCaret;
  }
  EXPECT_TRUE(caret_seen) << "the caret blinks after the typed name";
  ASSERT_TRUE(tap(names::kConfirmNameButton));
  EXPECT_TRUE(name_is_numbered(keys::kName.read(prefs()), "Ghost")) << "the caret is no part of the name";
}

TEST_F(MainMenuTest, TheWelcomeGiftIsShownGivenOnceAndKept) {
  // A store on disk replaces the fixture's own, so the end of the test can open the same file
  // again. It is set before start_up, so that the menu's first writes land in it.
  const fs::path store = data_dir_ / "prefs.sqlite3";
  engine().set_prefs(engine::open_sqlite_prefs(store));
  start_up();
  run_seconds(0.6);
  ASSERT_TRUE(tap("SkipNameButton"));
  // Covers both waits of the opening: half a second to the bonus and about as long again to the
  // welcome.
  run_seconds(1.2);
  ASSERT_TRUE(active("WelcomeOffer_1"));
  EXPECT_EQ(text_of(child("WelcomeOffer_1", std::string(names::kWelcomeGift) + "/Text")), "+100 GOLD");
  EXPECT_EQ(keys::kGold.read(prefs()), 20);

  ASSERT_TRUE(tap(names::kClaimWelcome1Button));
  // The payment is made in the handler, before any frame runs: 20 gold at the start plus the gift
  // of 100 gives 120. The label on the menu gets one step to follow.
  EXPECT_EQ(keys::kGold.read(prefs()), 20 + MainMenuManager::kWelcomeGiftGold);
  EXPECT_EQ(keys::kWelcomeGift.read(prefs()), 1);
  step();
  EXPECT_EQ(text_of(object("GoldValue")), "120") << "the menu's gold shows the gift at once";

  // Once only: the handler again, the menu again, the page shown again.
  menu()._ClaimWelcomeOffer_1();
  // Opening the menu again builds a new controller, so whether the gift was given has to come from
  // the saved key and not from a member.
  open_main_menu();
  run_seconds(1.5);
  EXPECT_FALSE(active("WelcomeOffer")) << "the welcome shows once";
  // Forces the page open, which the menu no longer does itself, to show that the page knows the
  // gift is taken.
  object("WelcomeOffer").set_active(true);
  object("WelcomeOffer_1").set_active(true);
  step();
  EXPECT_EQ(text_of(child("WelcomeOffer_1", std::string(names::kWelcomeGift) + "/Text")), "GIFT RECEIVED");
  // The button can still be tapped on a page whose gift is taken, but the gold stays at 120.
  ASSERT_TRUE(tap(names::kClaimWelcome1Button));
  EXPECT_EQ(keys::kGold.read(prefs()), 120);

  // Durable: the next run's store (once this one has let it go) finds the gift given and paid.
  engine().set_prefs(engine::make_memory_prefs());
  // Opens the file as a separate store, so the values come from what was written to disk and not
  // from the memory of the first one.
  const auto reopened = engine::open_sqlite_prefs(store);
  EXPECT_EQ(keys::kWelcomeGift.read(*reopened), 1);
  EXPECT_EQ(keys::kGold.read(*reopened), 120);
}

TEST_F(MainMenuTest, TheNameEntryOpensOnlyOnce) {
  // The login key is the one thing written here, so it is this key, and not a stored callsign,
  // that keeps the name entry closed.
  keys::kLogin.write(prefs(), 1);
  open_main_menu();
  EXPECT_FALSE(panel_open(MainMenuManager::kNameEntryPanel));
  EXPECT_TRUE(panel_open(MainMenuManager::kHomePanel));
}

TEST_F(MainMenuTest, BackFromAMatchLandsOnMultiplayerAndSkipsTheOpenings) {
  with_every_screen();
  write_returning_player();
  // With the counter at 1 a normal opening would show the offers, so their absence below is due to
  // the return from a match.
  keys::kOnceShow.write(prefs(), 1);
  MainMenuManager::multiMode = true;
  open_main_menu();
  run_seconds(1.5);
  EXPECT_TRUE(panel_open(MainMenuManager::kMultiplayerPanel));
  // The opening uses the flag up. If it stayed set, the next visit to the menu would land on the
  // multiplayer panel too.
  EXPECT_FALSE(MainMenuManager::multiMode);
  EXPECT_FALSE(active("DailyBonusManager"));
  EXPECT_FALSE(active("OffersPopup"));
  EXPECT_EQ(count_events("OffersPopUp"), 0);
}

TEST_F(MainMenuTest, ReturningPlayersSeeTheOffersWhenTheCounterIsOne) {
  with_every_screen();
  write_returning_player();
  // A counter of exactly 1 is what makes the opening show the offers and report the event with
  // that count.
  keys::kOnceShow.write(prefs(), 1);
  open_main_menu();
  EXPECT_TRUE(active("OffersPopup"));
  EXPECT_EQ(last_event("OffersPopUp")->params, (engine::AnalyticsParams{{"count", 1}}));
  // The popup holds two offers behind one close button, so it takes two taps to get rid of it.
  ASSERT_TRUE(tap(names::kCloseOffersButton));
  EXPECT_TRUE(active("OffersPopup")) << "the first close shows the second offer";
  ASSERT_TRUE(tap(names::kCloseOffersButton));
  EXPECT_FALSE(active("OffersPopup"));
  // The daily bonus waits until the offers are closed, then follows after a short delay as it does
  // after the name entry.
  run_seconds(0.6);
  EXPECT_TRUE(active("DailyBonusManager"));
  EXPECT_FALSE(active("WelcomeOffer")) << "the welcome offer shows once";
}

TEST_F(MainMenuTest, TheLoadoutButtonShowsTheOffersOnAPositiveMultipleOfFour) {
  // Zero and -4 are divisible by four but not positive, so they guard against a test by remainder
  // alone.
  const std::vector<std::pair<int, bool>> cases = {{8, true}, {4, true}, {6, false}, {0, false}, {-4, false}, {1, false}};
  for (const auto& [once_show, shows] : cases) {
    SCOPED_TRACE(once_show);
    // Rebuilds the fixture for each case, so that events and keys left by one case cannot reach
    // the next.
    TearDown();
    SetUp();
    with_every_screen();
    open_as_returning_player();
    // Written after the menu has opened, because the opening reads the same counter and the case
    // for 1 would show the offers before the button is pressed.
    keys::kOnceShow.write(prefs(), once_show);
    menu()._LoadoutButton();
    EXPECT_EQ(active("OffersPopup"), shows);
    // Showing the offers sets the counter back to 1; otherwise the button leaves it as it was.
    EXPECT_EQ(keys::kOnceShow.read(prefs()), shows ? 1 : once_show);
    EXPECT_EQ(count_events("OffersPopUp"), shows ? 1 : 0);
    EXPECT_TRUE(panel_open(MainMenuManager::kStorePanel));
    EXPECT_TRUE(active("AllWeapons")) << "on the weapons tab, every weapon";
  }
}

TEST_F(MainMenuTest, APackOpensItsStorePositionThroughTheOfferTable) {
  with_every_screen();
  struct Case {
    bool offers_showing;
    int index;
    // The expected store position; -1 stands for an index that must open nothing.
    int position;
  };
  // With the offers showing, an index goes through the offer table, so 3 becomes 6, 0 becomes 4
  // and 7 becomes 9, while 8 stays 8. With them hidden, 3 is taken directly as position 3. The
  // last three entries fall outside the store's positions whether or not the offers show.
  const Case cases[] = {{true, 3, 6},  {false, 3, 3},   {true, 0, 4},   {true, 7, 9},
                        {true, 8, 8},  {true, -1, -1},  {false, 11, -1}, {true, 40, -1}};
  open_as_returning_player();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + (c.offers_showing ? " with offers" : ""));
    object("OffersPopup").set_active(c.offers_showing);
    economy::StoreManager::closeStore = 0;
    object("FullSpecification").set_active(false);
    // Cleared before each case, so a weapon left by the previous one cannot pass for a result, and
    // -1 afterwards means that nothing was chosen.
    store()._currentWeapon = -1;
    menu()._OpenPack(c.index);
    EXPECT_EQ(store()._currentWeapon, c.position);
    EXPECT_EQ(full_view_open(), c.position >= 0) << "a position the store does not have opens nothing";
    // Nor does it open the store or mark it as opened at one weapon.
    EXPECT_EQ(economy::StoreManager::closeStore, c.position >= 0 ? 1 : 0);
    EXPECT_EQ(panel_open(MainMenuManager::kStorePanel), c.position >= 0);
    // Closes the store again, because the next case checks whether its own call opened the panel.
    panel(MainMenuManager::kStorePanel).set_active(false);
  }
}

TEST_F(MainMenuTest, AStoreRequestFromAMissionOpensTheStoreASecondLater) {
  with_every_screen();
  write_returning_player();
  keys::kOpenStore.write(prefs(), 1);
  // Offer 2 maps to position 3 in the offer table, so the expected weapon differs from the stored
  // number and shows that the mapping took place.
  keys::kWeaponIndex.write(prefs(), 2);
  open_main_menu();
  // The request is cleared as soon as the menu opens, a second before the store appears, so a
  // later visit does not repeat it.
  EXPECT_EQ(keys::kOpenStore.read(prefs()), 0);
  EXPECT_EQ(keys::kOnceShow.read(prefs()), 1);
  // Brackets the delay of one second: closed at 0.9 seconds, open at 1.1.
  run_seconds(0.9);
  EXPECT_FALSE(panel_open(MainMenuManager::kStorePanel));
  run_seconds(0.2);
  EXPECT_TRUE(panel_open(MainMenuManager::kStorePanel));
  EXPECT_EQ(store()._currentWeapon, 3) << "a stored offer is mapped whether or not the offers popup still shows";
  EXPECT_TRUE(full_view_open());
}

TEST_F(MainMenuTest, ThePanelSwitchClosesOnlyPanelsWithAPopup) {
  with_every_screen();
  open_as_returning_player();
  open_panel(MainMenuManager::kSettingsPanel);
  ASSERT_TRUE(panel_open(MainMenuManager::kSettingsPanel));
  // The switch opens the new panel and disables the popup of the old one, whose entity goes
  // inactive when its fold has ended. For a moment both panels are active.
  menu().EnablePanel(MainMenuManager::kCampaignPanel);
  EXPECT_FALSE(panel(MainMenuManager::kSettingsPanel).find<kit::Popup>()->enabled());
  run_seconds(0.6);
  EXPECT_FALSE(panel_open(MainMenuManager::kSettingsPanel)) << "folded away, then deactivated";
  EXPECT_TRUE(panel_open(MainMenuManager::kCampaignPanel));
  EXPECT_TRUE(panel_open(MainMenuManager::kHomePanel)) << "home has no popup and stays under the others";
  EXPECT_EQ(panel(MainMenuManager::kCampaignPanel).transform().local_scale, glm::vec3(1.0f));
}

TEST_F(MainMenuTest, OfflinePracticeEntersTheCampaign) {
  with_every_screen();
  open_as_returning_player();
  // Saved choice, open panel and mode all start on multiplayer, so each change the handler makes
  // is visible.
  keys::kQuickPlay.write(prefs(), 1);
  ConnectionStandIn& network = install_connection(engine());
  panel(MainMenuManager::kMultiplayerPanel).set_active(true);
  MainMenuManager::modeNumber = 1;

  menu()._OfflinePracticeButton();
  EXPECT_EQ(count_events("MainClick"), 1);
  EXPECT_EQ(keys::kMainClick.read(prefs()), 1);
  EXPECT_EQ(keys::kQuickPlay.read(prefs()), 0);
  // The label on the button is brought in line with the saved choice in the same call.
  EXPECT_EQ(text_of(*object(names::kQuickPlayButton).find_child("Label")), "Quick Play: Offline Practice");
  EXPECT_EQ(MainMenuManager::modeNumber, 0);
  EXPECT_FALSE(network.server_connection);
  EXPECT_TRUE(network.offline_mode());
  EXPECT_TRUE(panel_open(MainMenuManager::kCampaignPanel));
  EXPECT_FALSE(panel(MainMenuManager::kMultiplayerPanel).active());
  EXPECT_EQ(keys::kOnceMulti.read(prefs()), 1);

  // The saved kMainClick key remembers that the click was reported, so the second press switches
  // again without a second event.
  menu()._OfflinePracticeButton();
  EXPECT_EQ(count_events("MainClick"), 1) << "reported the first time only";
}

TEST_F(MainMenuTest, AConnectionThatWillNotCloseKeepsThePlayerWhereTheyAre) {
  with_every_screen();
  open_as_returning_player();
  ConnectionStandIn& network = install_connection(engine());
  network.refuse_disconnect = true;
  menu()._OfflinePracticeButton();
  // Neither the panel nor offline mode may change while the server connection is still up,
  // otherwise the player would be in the campaign with a match connection open.
  EXPECT_FALSE(panel_open(MainMenuManager::kCampaignPanel));
  EXPECT_FALSE(network.offline_mode());
}

TEST_F(MainMenuTest, TheModeButtonsSetTheQuickPlayLabel) {
  with_every_screen();
  open_as_returning_player();
  // Belongs to the open menu; the test stays in that scene, so the reference holds to the end.
  engine::Text& label = *menu().quickPlayText;
  EXPECT_EQ(label.text, "Quick Play: Offline Practice");
  // Sets the mode without saving a choice. The saved choice, and with it the label, changes when
  // the lobby button is pressed.
  menu()._MultiplayerButton();
  EXPECT_EQ(MainMenuManager::modeNumber, 1);
  EXPECT_EQ(label.text, "Quick Play: Offline Practice") << "the multiplayer button leaves the choice alone";
  EXPECT_TRUE(panel_open(MainMenuManager::kMultiplayerPanel));
  EXPECT_TRUE(active("LobbyObject"));
  menu()._LobbyButton();
  EXPECT_EQ(keys::kQuickPlay.read(prefs()), 1);
  EXPECT_EQ(label.text, "Quick Play: Multiplayer");
  // Goes back to the home panel and waits until the multiplayer panel has folded away, so that the
  // tap reaches the quick play button and the panel that opens is a new opening.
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
  // Counted once the quit panel has settled. An equal count after the second press shows that the
  // press was ignored and did not reopen the panel with another click sound.
  const std::size_t voices = menu().audioPlay->voices().size();
  input.tap(engine::input_names::kBack);
  step();
  EXPECT_TRUE(panel_open(MainMenuManager::kQuitPanel));
  EXPECT_EQ(menu().audioPlay->voices().size(), voices) << "no second click";
  // Answering no closes the panel and leaves the quit flag down; the second round below opens the
  // question by its button and answers yes.
  ASSERT_TRUE(tap("QuitNoButton"));
  run_seconds(0.6);
  EXPECT_FALSE(panel_open(MainMenuManager::kQuitPanel));
  EXPECT_FALSE(MainMenuManager::quitRequested);
  menu()._QuitButton();
  run_seconds(0.6);
  ASSERT_TRUE(tap("QuitYesButton"));
  EXPECT_TRUE(MainMenuManager::quitRequested);
}

TEST_F(MainMenuTest, LinksOpenTheirAddressesAndSayWhatTheyOpened) {
  const core::LinkSettings links;  // the defaults
  open_as_returning_player();
  // Expected addresses come from the default settings and not from literals, so the test follows a
  // change of the defaults.
  const struct {
    const char* button;
    std::string address;
  } cases[] = {{"MoreButton", links.moreGames}, {"PrivacyPolicyButton", links.privacyPolicy}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(tap(c.button));
    // Stops the test here when nothing was opened, since back() on an empty list is undefined.
    ASSERT_FALSE(device().opened_urls().empty());
    EXPECT_EQ(device().opened_urls().back(), c.address);
    ASSERT_TRUE(active(names::kLinkNotice));
    EXPECT_NE(text_of(child(names::kLinkNotice, "Text")).find(c.address), std::string::npos) << text_of(child(names::kLinkNotice, "Text"));
  }
  ASSERT_TRUE(tap("ShareButton"));
  const std::string draft = device().opened_urls().back();
  // A search from the end limited to position 0 finds the text there or nowhere, which makes this
  // a check that the draft starts with it.
  EXPECT_EQ(draft.rfind("mailto:?subject=Graylock%20Operative&body=", 0), 0u) << draft;
  // The shared address sits inside the body of another address, so its colon and slashes have to
  // be percent-encoded.
  EXPECT_NE(draft.find("https%3A%2F%2Fgraylock.games%2Foperative"), std::string::npos) << draft;
  EXPECT_NE(text_of(child(names::kLinkNotice, "Text")).find("e-mail draft"), std::string::npos);

  // Runs just past the notice's own duration, counted from the share button, which was the last to
  // show it.
  run_seconds(MainMenuManager::kLinkNoticeSeconds + 0.1);
  EXPECT_FALSE(active(names::kLinkNotice)) << "the notice goes after a few seconds";
  ASSERT_TRUE(tap("RateButton"));
  EXPECT_TRUE(active("RateUsPrompt")) << "the rate button asks for a rating first";
}

TEST_F(MainMenuTest, ALinkThatCannotBeOpenedSaysSo) {
  open_as_returning_player();
  // Changed on the open menu, so the button is already there and the refusal has to come at the
  // moment of the tap. The notice is then the sole sign to the player that something happened.
  menu().privacyPolicyAddress = "ftp://graylock.games/privacy";
  ASSERT_TRUE(tap("PrivacyPolicyButton"));
  EXPECT_TRUE(device().opened_urls().empty());
  EXPECT_NE(text_of(child(names::kLinkNotice, "Text")).find("could not be opened"), std::string::npos);
}

TEST_F(MainMenuTest, ALinkWithoutAnAddressIsNotShownAndOtherGamesShowOnlyWhenSet) {
  core::LinkSettings links;
  links.ratePage.clear();
  links.sharePage.clear();
  // Fills the middle one of three slots, which shows that a game keeps the button of its own slot
  // and is not moved up to the first free one.
  links.otherGames[1] = {"Harbour Run", "https://graylock.games/harbour-run"};
  // Handed over before the menu opens, because the menu decides while it is built which link
  // buttons to show.
  core::GameServices::of(engine()).set_links(links);
  open_as_returning_player();
  EXPECT_FALSE(active("RateButton"));
  EXPECT_FALSE(active("ShareButton"));
  EXPECT_TRUE(active("MoreButton"));
  EXPECT_TRUE(active("PrivacyPolicyButton"));
  EXPECT_FALSE(active("CrossPromotionButton0"));
  EXPECT_FALSE(active("CrossPromotionButton2"));
  ASSERT_TRUE(active("CrossPromotionButton1"));
  EXPECT_EQ(text_of(child("CrossPromotionButton1", "Label")), "Harbour Run");
  ASSERT_TRUE(tap("CrossPromotionButton1"));
  // Comparing the whole list also rules out a second address opened by the same tap.
  EXPECT_EQ(device().opened_urls(), (std::vector<std::string>{"https://graylock.games/harbour-run"}));
}

TEST_F(MainMenuTest, WithoutOtherGamesTheStudioRowIsNotShown) {
  // The default settings name no other games, so the row as a whole has to stay hidden and not
  // stand there empty.
  open_as_returning_player();
  EXPECT_FALSE(active("OtherGames"));
}

TEST_F(MainMenuTest, AButtonWhoseScreenIsNotBuiltYetIsNotShown) {
  // What each screen brings to the home panel, and to the campaign's header and briefing.
  const struct {
    const char* screen;
    // The five flags follow the order of the cases: store, settings, daily bonus, arena,
    // multiplayer. Each case turns on one of them.
    frontend::ScreenAvailability screens;
    // The quick play button is listed twice because either the arena or multiplayer is enough to
    // bring it in.
    std::vector<const char*> buttons;
  } cases[] = {
      {"store", {true, false, false, false, false}, {"LoadoutButton", "StoreButton", "LevelShopButton", "BriefingStoreButton"}},
      {"settings", {false, true, false, false, false}, {"SettingsButton"}},
      {"daily bonus", {false, false, true, false, false}, {"DailyRewardButton"}},
      {"arena", {false, false, false, true, false}, {names::kQuickPlayButton}},
      {"multiplayer", {false, false, false, false, true}, {names::kQuickPlayButton, names::kMultiplayerButton}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    // Each case runs without its screen first and with it second, so a button that is there
    // regardless fails the first round.
    for (bool built : {false, true}) {
      TearDown();
      SetUp();
      // Chosen after SetUp and before the menu is opened, since the set of screens decides what
      // gets built.
      frontend::available_screens = built ? c.screens : frontend::ScreenAvailability::none();
      open_as_returning_player();
      // find_any has to return null for a missing screen, so the button must not exist at all; a
      // hidden one would fail.
      for (const char* button : c.buttons) EXPECT_EQ(find_any(button) != nullptr, built) << button;
    }
  }
  // Without any of them the campaign is the one action, and nothing says "later".
  TearDown();
  SetUp();
  frontend::available_screens = frontend::ScreenAvailability::none();
  open_as_returning_player();
  EXPECT_TRUE(active(names::kCampaignButton));
  for (int index : {MainMenuManager::kStorePanel, MainMenuManager::kSettingsPanel, MainMenuManager::kMultiplayerPanel})
    EXPECT_EQ(menu().panel(index), nullptr) << index;
  // Goes through the entities of the whole engine and not just the open panel, so a leftover
  // notice on a covered panel is found too.
  for (engine::Entity* o : engine().entities())
    if (auto* t = o->find<engine::Text>()) EXPECT_EQ(t->text.find("later update"), std::string::npos) << o->name;
}

TEST_F(MainMenuTest, WithoutTheStoreNoOfferIsShownOrReportedAndAStoreRequestOpensNothing) {
  frontend::available_screens = frontend::ScreenAvailability::none();
  write_returning_player();
  // Both triggers are set, the counter that shows the offers and the request that opens the store,
  // and neither may have an effect when the store is not built.
  keys::kOnceShow.write(prefs(), 1);
  keys::kOpenStore.write(prefs(), 1);
  open_main_menu();
  // Waits beyond the second after which a store request would open the panel.
  run_seconds(1.5);
  EXPECT_EQ(find_any("OffersPopup"), nullptr);
  EXPECT_EQ(count_events("OffersPopUp"), 0) << "an offer nobody saw is not reported as shown";
  EXPECT_EQ(keys::kOpenStore.read(prefs()), 0) << "the request is used up";
  EXPECT_TRUE(panel_open(MainMenuManager::kHomePanel));
}

TEST_F(MainMenuTest, ARemovedPlayerIsWarnedAndTheFlagClearsASecondLater) {
  write_returning_player();
  // A static flag, so it carries from the match scene into the menu; the test sets it before
  // opening to stand for that.
  MainMenuManager::kickedFromMulti = true;
  open_main_menu();
  EXPECT_TRUE(active("WarningMulti"));
  // The flag is still up at 0.9 seconds and down at 1.1, so other code has about a second after
  // the menu opens in which to read it.
  run_seconds(0.9);
  EXPECT_TRUE(MainMenuManager::kickedFromMulti);
  run_seconds(0.2);
  EXPECT_FALSE(MainMenuManager::kickedFromMulti);
}

TEST_F(MainMenuTest, TheDailyRewardButtonShowsItsPanel) {
  with_every_screen();
  open_as_returning_player();
  EXPECT_FALSE(active("DailyRewardPanel")) << "today's bonus is claimed: the opening shows nothing";
  // A tap on the button shows the panel even though today's bonus has been claimed; the claim
  // holds back the automatic showing alone.
  ASSERT_TRUE(tap("DailyRewardButton"));
  EXPECT_TRUE(active("DailyRewardPanel"));
  EXPECT_TRUE(active("DailyBonusManager"));
  // Closing takes effect in the call itself, so the panel is checked at once without waiting for a
  // fold.
  ASSERT_TRUE(tap(names::kCloseDailyRewardButton));
  EXPECT_FALSE(active("DailyRewardPanel"));
}

}  // namespace
}  // namespace menu_test
