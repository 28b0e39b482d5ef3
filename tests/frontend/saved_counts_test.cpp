// Every on-screen count of a saved quantity reads the one saved value and follows it: after a
// purchase on the briefing, a purchase in the mission, the payout of a won mission and the level
// it reaches, each display on the screen shows what the saved key holds -- the menu's gold, the
// level list's header, the briefing's gold and supplies, the HUD's badges and readout, the win
// screen's standing and the level badge back on the menu. The steps go through the real buttons.
#include "frontend/menu_fixture.hpp"

#include "core/number_format.hpp"
#include "core/level_rule.hpp"
#include "engine/input/input.hpp"
#include "kit/kv_player_interface.hpp"
#include "mission/gameplay_controller.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/main_menu_scene.hpp"

#include <functional>
#include <sstream>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;

/// A display on some screen and what it must show for the saved keys.
struct Display {
  const char* object;  // the object with the display's text
  const char* path;    // below it, or empty
  std::function<std::string(const engine::Prefs&)> shows;
};

std::string plain(const core::keys::IntKey& key, const engine::Prefs& p) { return std::to_string(key.read(p)); }
std::string grouped(const core::keys::IntKey& key, const engine::Prefs& p) { return core::format_grouped(key.read(p)); }
std::string owned(const core::keys::IntKey& key, const engine::Prefs& p) { return plain(key, p) + " Owned"; }

const Display kDisplays[] = {
    {"GoldDisplay", "GoldValue", [](const engine::Prefs& p) { return grouped(keys::kGold, p); }},
    {"GoldBox", "Value", [](const engine::Prefs& p) { return grouped(keys::kGold, p); }},
    {"CashBox", "Value", [](const engine::Prefs& p) { return grouped(keys::kCashLowercase, p); }},
    {names::kBriefing, "Gold", [](const engine::Prefs& p) { return plain(keys::kGold, p); }},
    {names::kBriefing, "Cash", [](const engine::Prefs& p) { return plain(keys::kCashLowercase, p); }},
    {"GrenadeTile", "Count", [](const engine::Prefs& p) { return owned(keys::kGrenade, p); }},
    {"InjectionTile", "Count", [](const engine::Prefs& p) { return owned(keys::kInjection, p); }},
    {"SecondChanceTile", "Count", [](const engine::Prefs& p) { return owned(keys::kSecondChance, p); }},
    {"GrenadeBuy", "Owned", [](const engine::Prefs& p) { return owned(keys::kGrenade, p); }},
    {"LevelBadge", "Medal/LevelNumber", [](const engine::Prefs& p) { return plain(keys::kLastLevel, p); }},
    {"LevelBadge", "Experience",
     [](const engine::Prefs& p) {
       return keys::kExperience.exists(p) ? plain(keys::kCurrentExp, p) + "/ " + plain(keys::kNext, p) : "0 / 440";
     }},
    {scenes::kGrenadeButtonName, "Badge/Count", [](const engine::Prefs& p) { return plain(keys::kGrenade, p); }},
    {scenes::kInjectionButtonName, "Badge/Count", [](const engine::Prefs& p) { return plain(keys::kInjection, p); }},
    {"GrenadeBuy", "Card/Count", [](const engine::Prefs& p) { return "You Have " + plain(keys::kGrenade, p) + " Grenades"; }},
    {"TotalGold", "", [](const engine::Prefs& p) { return grouped(keys::kGold, p); }},
    {"PlayerLevel", "",
     [](const engine::Prefs& p) {
       return plain(keys::kLastLevel, p) + "   " + plain(keys::kCurrentExp, p) + "/ " + plain(keys::kNext, p) + " XP";
     }},
};

class SavedCountsTest : public MenuFixture {
 protected:
  /// Every display now on the screen (active, with text) against the keys; answers how many.
  int expect_displays_agree(const std::string& after) {
    step();
    int seen = 0;
    for (const Display& d : kDisplays) {
      for (engine::Entity* o : engine().entities()) {
        if (o->name != d.object || o->is_destroying()) continue;
        engine::Entity* shown = *d.path ? o->find_child(d.path) : o;
        if (!shown || !shown->active_in_tree()) continue;
        auto* text = shown->find<engine::Text>();
        if (!text) continue;
        ++seen;
        EXPECT_EQ(text->text, d.shows(prefs())) << after << ": " << d.object << "/" << d.path;
      }
    }
    return seen;
  }
  void buy_on_the_briefing(const char* tile, const char* pack) {
    ASSERT_TRUE(tap(std::string(tile) + "AddButton"));
    step();
    ASSERT_TRUE(tap(pack));
    step();
    ASSERT_TRUE(tap("YesPermissionButton"));
  }
};

TEST_F(SavedCountsTest, EveryDisplayFollowsItsSavedValue) {
  write_returning_player();
  keys::kGold.write(prefs(), 260);
  keys::kExperience.write(prefs(), 400);  // this mission's payout will cross into level 1
  core::apply_level_update(prefs());
  open_main_menu();
  run_seconds(0.6);
  EXPECT_EQ(expect_displays_agree("on the menu"), 3);

  // The level list and the briefing: the header's count-up ends on the saved gold.
  ASSERT_TRUE(tap(names::kCampaignButton));
  run_seconds(1.0);
  EXPECT_GE(expect_displays_agree("on the level list"), 7);
  buy_on_the_briefing("GrenadeTile", "GrenadeBuyBuyMaxButton");
  EXPECT_EQ(keys::kGold.read(prefs()), 160);
  EXPECT_EQ(keys::kGrenade.read(prefs()), 6);
  expect_displays_agree("after a briefing purchase");
  ASSERT_TRUE(tap("GrenadeBuyCloseButton"));
  buy_on_the_briefing("InjectionTile", "InjectionBuyBuyMinButton");
  expect_displays_agree("after a second purchase");
  ASSERT_TRUE(tap("InjectionBuyCloseButton"));
  // A change made anywhere else shows too: nothing keeps its own copy.
  keys::kSecondChance.write(prefs(), 3);
  expect_displays_agree("after a change elsewhere");

  // The mission: the HUD's badges, the grenade readout, the shop bought from in the mission.
  ASSERT_TRUE(tap(names::kStartMissionButton));
  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kGamePlay; }, 600));
  run_seconds(2.0);
  EXPECT_EQ(expect_displays_agree("in the mission"), 2);
  engine::Input::of(engine()).tap("4");
  run_seconds(1.0);
  auto* hud = engine().find_first<kit::kv_PlayerInterface>();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->ammoText, "6") << "the grenade hand shows the saved grenades, as the button does";
  keys::kGrenade.write(prefs(), 0);
  step();
  EXPECT_EQ(hud->ammoText, "0");
  ASSERT_TRUE(tap(scenes::kGrenadeButtonName)) << "no grenades: the shop opens";
  step();
  ASSERT_TRUE(tap("BuyMinButton"));
  step();
  ASSERT_TRUE(tap("YesButton"));
  EXPECT_EQ(keys::kGrenade.read(prefs()), 1);
  EXPECT_GE(expect_displays_agree("after a purchase in the mission"), 3);
  EXPECT_EQ(hud->ammoText, "1");
  ASSERT_TRUE(tap("CloseButton"));

  // The win: the payout and the level it reaches, on the level-up screen and the win screen.
  const int gold_before = keys::kGold.read(prefs());
  auto* mission = mission::GameplayController::Instance.get();
  ASSERT_NE(mission, nullptr);
  while (mission->enemyKilled < mission->totalEnemies) mission->OnEnemyKilled();
  ASSERT_TRUE(runner().run_until([&] { return active(scenes::kLevelUpContinueButtonName); }, 600));
  EXPECT_EQ(keys::kLastLevel.read(prefs()), 1);
  EXPECT_GT(keys::kGold.read(prefs()), gold_before);
  expect_displays_agree("on the level-up screen");
  ASSERT_TRUE(tap(scenes::kLevelUpContinueButtonName));
  step();
  expect_displays_agree("on the win screen");
  EXPECT_TRUE(active("TotalGold"));
  EXPECT_TRUE(active("PlayerLevel"));

  // Back on the menu: the badge shows the level reached and the progress in it.
  // (The press loads the menu at once, so the button is gone before the tap can answer.)
  tap(child(scenes::kCompletePanelName, std::string("Card/") + scenes::kMainMenuButtonName));
  ASSERT_TRUE(runner().run_until([&] { return scene() == scenes::kMainMenu; }, 600));
  run_seconds(0.6);
  EXPECT_EQ(expect_displays_agree("back on the menu"), 3);
  EXPECT_EQ(text_of(child("LevelBadge", "Medal/LevelNumber")), "1");
}

}  // namespace
}  // namespace menu_test
