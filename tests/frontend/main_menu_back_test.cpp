// The back key (Escape, a gamepad's back button) on every panel of the main menu: it closes the
// top-most open panel first, and opens the quit question only from the home panel; and the
// faults of the menu's store openings, callsign and mode switch.
#include "frontend/menu_fixture.hpp"

#include "economy/store_manager.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_names.hpp"
#include "engine/net/network.hpp"
#include "engine/net/offline_network.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/settings_panel.hpp"

#include <functional>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using frontend::MainMenuManager;

// Walks the menu with the back key and checks after each press what closed and what stayed. The
// panel table feeds one parameterised test, which opens a panel through the public helpers here,
// presses back once, then goes on to the quit question. The tests after it cover the first visit,
// callsigns, store openings with odd indices, a slow disconnect and the tints of the controls.
// They share the menu's static fields and the saved keys, so a test sets those it depends on
// before acting.
class MainMenuBackTest : public MenuFixture {
 public:
  // The table of panels below opens each one through these.
  using MenuFixture::object;
  using MenuFixture::run_seconds;
  using MenuFixture::tap;

 protected:
  // Holds the button for exactly one frame, so one call is one press. The wait afterwards is
  // longer than a popup's closing motion, so callers see the settled state and not a panel still
  // folding.
  void press_back() {
    engine::Input& input = engine::Input::of(engine());
    input.press_button(engine::input_names::kBack);
    step();
    input.release_button(engine::input_names::kBack);
    run_seconds(0.6);
  }
  // The wait lets the opening motions end before a test taps a button.
  void open_as_returning_player() {
    write_returning_player();
    open_main_menu();
    run_seconds(0.6);
  }
  bool quit_open() { return panel(MainMenuManager::kQuitPanel).active_in_tree(); }
};

struct BackCase {
  // Labels the failure messages and, reduced to letters and digits, names the generated test.
  const char* what;
  /// Opens the panel (as a player would).
  std::function<void(MainMenuBackTest&)> open;
  /// The object that is open, and what stays open under it after one press of the back key.
  const char* top;
  // May be null, in which case the check of what stays open is skipped.
  const char* under;
};

// Joins the menu fixture with the table, so each BackCase runs in a fixture object of its own.
class EveryPanel : public MainMenuBackTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(EveryPanel, TheBackKeyClosesTheTopMostPanelFirst) {
  const BackCase& c = GetParam();
  open_as_returning_player();
  c.open(*this);
  run_seconds(0.6);
  // A hard stop: a panel that never opened would otherwise pass the later check that it is closed.
  ASSERT_TRUE(active(c.top)) << c.what << " did not open";
  press_back();
  EXPECT_FALSE(active(c.top)) << c.what;
  EXPECT_FALSE(quit_open()) << "one press closes one panel";
  if (c.under) EXPECT_TRUE(active(c.under)) << c.what << ": what was under it stays";
  // Pressed until home, the next press asks to quit, and a press on the question does nothing more.
  for (int i = 0; i < 4 && !quit_open(); ++i) press_back();
  // The loop above allows four more presses. From the controls panel, for example, the first press
  // closes the controls, a second one the settings, and a third asks to quit.
  EXPECT_TRUE(quit_open());
  press_back();
  EXPECT_TRUE(quit_open());
  EXPECT_FALSE(MainMenuManager::quitRequested);
}

const BackCase kCases[] = {
    {"settings", [](MainMenuBackTest& t) { t.tap("SettingsButton"); }, scenes::menu_parts::settings_names::kPanel, "HomePanel"},
    {"controls", [](MainMenuBackTest& t) {
       // The controls button sits inside the settings panel, so the settings have to unfold before
       // it can be tapped.
       t.tap("SettingsButton");
       t.run_seconds(0.6);
       t.tap(scenes::menu_parts::settings_names::kControls);
     }, scenes::menu_parts::settings_names::kControlsPanel, scenes::menu_parts::settings_names::kPanel},
    {"store", [](MainMenuBackTest& t) { t.tap("StoreButton"); }, "StorePanel", "HomePanel"},
    {"store full view", [](MainMenuBackTest& t) {
       t.tap("StoreButton");
       // The weapon's view button is part of the store panel, so the store gets a full second to
       // open first.
       t.run_seconds(1.0);
       t.tap("ViewButton7");
     }, "FullSpecification", "StorePanel"},
    {"daily bonus", [](MainMenuBackTest& t) { t.tap("DailyRewardButton"); }, "DailyRewardPanel", "HomePanel"},
    // The offers close page by page, as their own close button does.
    {"offers", [](MainMenuBackTest& t) { t.object("OffersPopup").set_active(true); }, "Offer1", "OffersPopup"},
    {"campaign", [](MainMenuBackTest& t) { t.tap(names::kCampaignButton); }, names::kLevelSelection, "HomePanel"},
};

// Test names may not contain spaces, so "store full view" becomes "storefullview". The cast to
// unsigned char is needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Panels, EveryPanel, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char ch : std::string(info.param.what))
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
});

TEST_F(MainMenuBackTest, OnTheFirstVisitTheBackKeySkipsTheNameThenTakesTheWelcome) {
  start_up();
  run_seconds(0.6);
  // The name entry has to be up first, or the press would meet another panel and the checks below
  // would say nothing about skipping the name.
  ASSERT_TRUE(panel(MainMenuManager::kNameEntryPanel).active_in_tree());
  press_back();
  EXPECT_FALSE(panel(MainMenuManager::kNameEntryPanel).active_in_tree());
  EXPECT_FALSE(keys::kName.read(prefs()).empty()) << "skipped: the default callsign";
  run_seconds(0.6);
  ASSERT_TRUE(active("WelcomeOffer_1"));
  press_back();
  EXPECT_TRUE(active("WelcomeOffer_2")) << "the gift page is taken, not lost";
  EXPECT_EQ(keys::kWelcomeGift.read(prefs()), 1);
  // The third press closes the whole welcome, and the daily bonus below it stays open for a press
  // of its own.
  press_back();
  EXPECT_FALSE(active("WelcomeOffer"));
  EXPECT_TRUE(active("DailyRewardPanel")) << "the bonus under the welcome is next";
  EXPECT_FALSE(quit_open());
}

// --- Faults ---

struct CallsignCase {
  std::string typed;
  // Appended to the cleaned name, and counted within the byte limit.
  int number;
  // Empty when nothing usable was typed; the number is then dropped as well.
  std::string kept;
};

TEST(Callsign, OnlyPrintableTextOfAtMostTwentyFourBytesIsKept) {
  // The limit is 24 bytes with the number included, so "9998" leaves room for 20 of the 40
  // letters. Outer spaces are trimmed and inner ones kept. Control bytes go, and so do both bytes
  // of the accented letter, which turns the fifth entry into "Caf Noir3". When editing these
  // strings, mind that a hex escape swallows any hex digits that follow it.
  const CallsignCase cases[] = {
      {"Ghost", 12, "Ghost12"},
      {"  Ghost  ", 7, "Ghost7"},
      {"Gh\x01o\x7fst\n", 5, "Ghost5"},
      {std::string(40, 'A'), 9998, std::string(20, 'A') + "9998"},
      {"Caf\xc3\xa9 Noir", 3, "Caf Noir3"},
      {"\x01\x02", 4, ""},
      {"   ", 4, ""},
      {std::string(22, 'B') + "  C", 1234, std::string(20, 'B') + "1234"},
  };
  for (const CallsignCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string kept = MainMenuManager::make_callsign(c.typed, c.number);
    EXPECT_EQ(kept, c.kept);
    EXPECT_LE(kept.size(), MainMenuManager::kMaxCallsignBytes);
  }
}

TEST_F(MainMenuBackTest, ATypedCallsignIsStoredWithinItsLimit) {
  start_up();
  run_seconds(0.6);
  // The tail begins with the escape byte, so this call tests the length limit and the filter
  // together.
  menu()._PlayerName(std::string(200, 'Z') + "\x1b[2J");
  const std::string name = keys::kName.read(prefs());
  EXPECT_LE(name.size(), MainMenuManager::kMaxCallsignBytes);
  EXPECT_EQ(name.find('\x1b'), std::string::npos);
  // A rejected name leaves the stored one as it was instead of clearing it.
  menu()._PlayerName("\x01\x02");
  EXPECT_EQ(keys::kName.read(prefs()), name) << "nothing printable is no name";
}

TEST_F(MainMenuBackTest, AStoredOfferOpensItsWeaponWhetherOrNotTheOffersStillShow) {
  open_as_returning_player();
  // Written after the menu is open, so the index is used by the StoreShow call below and not by
  // the menu's own opening.
  keys::kWeaponIndex.write(prefs(), 3);
  // The offers must be hidden for this to prove anything: _OpenPack takes index 3 as position 3
  // when they are hidden, while a stored offer still goes through the table to position 6.
  ASSERT_FALSE(active("OffersPopup"));
  menu().StoreShow();
  step();
  EXPECT_EQ(menu().store->_currentWeapon, 6) << "offer 3 is store position 6";
  EXPECT_EQ(economy::StoreManager::closeStore, 1);
}

TEST_F(MainMenuBackTest, APackTheStoreDoesNotHaveOpensNothing) {
  open_as_returning_player();
  // One index below the range, one just past the end and one far beyond it. The state is not reset
  // between them, so an index that opened something would also fail the rounds after it.
  for (int index : {-1, 11, 500}) {
    SCOPED_TRACE(index);
    menu()._OpenPack(index);
    step();
    EXPECT_FALSE(panel(MainMenuManager::kStorePanel).active_in_tree());
    EXPECT_EQ(economy::StoreManager::closeStore, 0);
  }
}

/// A server connection whose disconnect takes a while: it closes when the test says so.
class SlowDisconnect : public engine::net::OfflineNetwork {
 public:
  using OfflineNetwork::OfflineNetwork;
  bool server_connection = true;
  // Offline mode counts as connected too, so connected() alone cannot tell a caller that the
  // server has been left.
  bool connected() const override { return server_connection || offline_mode(); }
  // Records the request and changes nothing else, which leaves the menu waiting until
  // finish_disconnect is called.
  void disconnect() override { disconnect_asked = true; }
  // Drops the server connection first, then lets the base class finish, so connected() no longer
  // reports the server while the base class runs.
  void finish_disconnect() {
    server_connection = false;
    OfflineNetwork::disconnect();
  }
  bool disconnect_asked = false;
};

TEST_F(MainMenuBackTest, LeavingMultiplayerWaitsForTheDisconnectBeforeAnythingChanges) {
  frontend::available_screens = frontend::ScreenAvailability::all();
  open_as_returning_player();
  // Starts from the multiplayer choice, so that a write of 0 made too early would show.
  keys::kQuickPlay.write(prefs(), 1);
  auto service = std::make_unique<SlowDisconnect>(engine());
  // The reference is taken before the pointer is moved. The move hands over ownership but leaves
  // the object where it is, so the test can still steer the service.
  SlowDisconnect& network = *service;
  engine::net::Network::of(engine()).install(std::move(service));
  MainMenuManager::modeNumber = 1;
  menu()._OfflinePracticeButton();
  menu()._OfflinePracticeButton();  // pressed again while waiting
  // Gives the waiting menu several frames in which it could wrongly go on; the five checks below
  // cover the mode, the saved choice, the network and the panel.
  run_seconds(0.3);
  EXPECT_TRUE(network.disconnect_asked);
  EXPECT_EQ(MainMenuManager::modeNumber, 1) << "nothing changes before the connection is closed";
  EXPECT_EQ(keys::kQuickPlay.read(prefs()), 1);
  EXPECT_FALSE(network.offline_mode());
  EXPECT_FALSE(panel(MainMenuManager::kCampaignPanel).active_in_tree());

  network.finish_disconnect();
  // The switch is finished by the menu in later frames and not inside finish_disconnect, so time
  // has to pass before the results are read.
  run_seconds(0.6);
  EXPECT_EQ(MainMenuManager::modeNumber, 0);
  EXPECT_EQ(keys::kQuickPlay.read(prefs()), 0);
  EXPECT_TRUE(network.offline_mode());
  EXPECT_TRUE(panel(MainMenuManager::kCampaignPanel).active_in_tree());
  EXPECT_EQ(count_events("MainClick"), 1) << "finished once for the two presses";
}

}  // namespace
}  // namespace menu_test

namespace menu_test {
namespace {

// Every button, toggle and slider of the menu shows when it is pressed and when it is off: it
// tints a graphic that is really drawn, by tints a player can tell from the normal look.
TEST_F(MainMenuBackTest, EveryControlHasAVisiblePressedAndDisabledLook) {
  // Set before the menu is built, because panels of screens that are not available are not
  // created.
  frontend::available_screens = frontend::ScreenAvailability::all();
  open_as_returning_player();
  // Counts the controls visited, so a search that finds nothing cannot pass as success; the
  // minimum is checked at the end.
  int checked = 0;
  std::vector<engine::Entity*> panels;
  for (int index : {MainMenuManager::kNameEntryPanel, MainMenuManager::kHomePanel, MainMenuManager::kSettingsPanel,
                    MainMenuManager::kQuitPanel, MainMenuManager::kMultiplayerPanel})
    panels.push_back(&panel(index));
  // The controls panel is reached through the menu's own field and not through a panel index like
  // the five above.
  panels.push_back(menu().controlsPanel.get());
  for (engine::Entity* p : panels) {
    ASSERT_NE(p, nullptr);
    for (engine::Interactive* control : p->find_all_below<engine::Interactive>(true)) {
      // Names the panel and the control in a failure, since one loop covers them all.
      SCOPED_TRACE(p->name + " / " + control->entity().name);
      ++checked;
      ASSERT_EQ(control->transition, engine::TintMode::ColorTint);
      const engine::Visual* graphic = control->graphic();
      ASSERT_NE(graphic, nullptr) << "nothing shows the state";
      EXPECT_GT(graphic->color.a, 0.05f) << "the state would tint an invisible graphic";
      const glm::vec4 normal = control->tint_for(engine::InteractionState::Normal);
      for (const auto state : {engine::InteractionState::Pressed, engine::InteractionState::Disabled}) {
        // Adds up the differences of the four channels. Dimming red, green and blue by 0.06 each
        // gives 0.18 and passes; by 0.04 each gives 0.12 and fails.
        const glm::vec4 d = glm::abs(control->tint_for(state) - normal);
        EXPECT_GT(d.r + d.g + d.b + d.a, 0.15f);
      }
    }
  }
  EXPECT_GT(checked, 25);
}

}  // namespace
}  // namespace menu_test
