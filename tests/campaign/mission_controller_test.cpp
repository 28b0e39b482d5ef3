// The mission briefing in the real "MainMenu" scene: supply packs, the loadout, the replay slot
// past the campaign's end, and the start button.
#include "frontend/menu_fixture.hpp"

#include "campaign/level_selection.hpp"
#include "campaign/mission_controller.hpp"
#include "engine/log.hpp"
#include "engine/text_resources.hpp"
#include "frontend/loading_manager.hpp"
#include "scenes/main_menu_scene.hpp"
#include "core/weapon_abstract.hpp"
#include "core/weapon_catalogue.hpp"

#include <functional>
#include <set>

namespace menu_test {
namespace {

namespace names = scenes::main_menu_names;
using campaign::MissionController;
using frontend::MainMenuManager;
using weapons::WeaponKind;

// Works on the briefing controller, which sits on the same object as the level list. Some tests
// call its methods directly and others tap the buttons, which also covers the wiring between the
// two. Saved keys are the final measure of a purchase, and labels are checked beside them.
class MissionControllerTest : public MenuFixture {
 protected:
  // The callback runs after the returning player's save is written and before the menu opens, so
  // its values override that save and are there for the first opening.
  void open_briefing(const std::function<void()>& before = {}) {
    write_returning_player();
    if (before) before();
    open_main_menu();
    open_panel(MainMenuManager::kCampaignPanel);
  }
  MissionController& briefing() { return *object(names::kLevelSelection).find<MissionController>(); }
  std::string label(const engine::WeakRef<engine::Text>& t) { return t ? t->text : "<none>"; }

  /// Rewrites the stored weapon catalogue with `edit` applied.
  void edit_weapons(const std::function<void(weapons::WeaponsType&)>& edit) {
    // The edit goes to the stored catalogue only. An open briefing holds its own copy in weapons,
    // so a caller must reopen the panel to see the change.
    auto& store = core::GameServices::of(engine()).data_files();
    weapons::WeaponAbstract catalogue = weapons::load_weapon_catalogue(store, prefs(), engine().resources());
    edit(catalogue.weapons);
    weapons::save_weapon_catalogue(store, catalogue);
  }
  // Clears all six kinds, so that afterwards the loadout depends on nothing but the records a case
  // equips.
  static void unequip_all(weapons::WeaponsType& w) {
    for (auto kind : {WeaponKind::Melee, WeaponKind::Pistol, WeaponKind::Rifle, WeaponKind::Mini, WeaponKind::ShotGun,
                      WeaponKind::Sniper})
      for (auto& record : weapons::records_of(w, kind)) record.equiped = false;
  }
  // Gives the index of the active picture, or -1 when none is active, and skips expired
  // references. A second active picture fails the check inside but does not stop the search.
  static int active_picture(const std::vector<engine::WeakRef<engine::Entity>>& pictures) {
    int found = -1;
    for (std::size_t i = 0; i < pictures.size(); ++i)
      if (pictures[i] && pictures[i]->active()) {
        EXPECT_EQ(found, -1) << "one picture per slot";
        found = static_cast<int>(i);
      }
    return found;
  }
};

// One row per pack, with member pointers so that a single loop can press different buttons. The
// code is what price_of takes and what itemSelection must hold while the purchase waits for
// confirmation.
struct PackCase {
  int code;
  void (MissionController::*button)();
  void (MissionController::*open)();
  const keys::IntKey* supply;
  int count;
};

TEST_F(MissionControllerTest, EveryPackAddsItsCountForItsPrice) {
  const PackCase cases[] = {
      {1, &MissionController::OnSecondChanceBuyMin, &MissionController::OnSecondChance, &keys::kSecondChance, 1},
      {2, &MissionController::OnSecondChanceBuyMax, &MissionController::OnSecondChance, &keys::kSecondChance, 6},
      {3, &MissionController::OnGernadeBuyMin, &MissionController::OnGernade, &keys::kGrenade, 1},
      {4, &MissionController::OnGernadeBuyMax, &MissionController::OnGernade, &keys::kGrenade, 6},
      {5, &MissionController::OnInjectionBuyMin, &MissionController::OnInjection, &keys::kInjection, 1},
      {6, &MissionController::OnInjectionBuyMax, &MissionController::OnInjection, &keys::kInjection, 6},
  };
  open_briefing();
  MissionController& b = briefing();
  for (const PackCase& c : cases) {
    SCOPED_TRACE("pack " + std::to_string(c.code));
    const int price = b.price_of(c.code);
    // With a price of 0 the gold check below would pass even if nothing were charged.
    ASSERT_GT(price, 0);
    // Seven more than the price must leave exactly 7, which shows that the price was taken once
    // and in full.
    keys::kGold.write(prefs(), price + 7);
    // Two packs share each supply, so the count is compared with its value just before: the pack
    // of six grenades starts from the one bought in the row above.
    const int before = c.supply->read(prefs());
    (b.*c.open)();
    (b.*c.button)();
    EXPECT_EQ(b.itemSelection, c.code);
    EXPECT_TRUE(b.permissionBuyItem->active());
    b.OnYesPermissionItem();
    EXPECT_FALSE(b.permissionBuyItem->active());
    EXPECT_EQ(c.supply->read(prefs()), before + c.count);
    EXPECT_EQ(keys::kGold.read(prefs()), 7);
    EXPECT_EQ(label(b.goldText), "7");
    // The box is already closed here, and confirming again must not repeat the pack.
    b.OnYesPermissionItem();
    EXPECT_EQ(c.supply->read(prefs()), before + c.count) << "a second confirmation buys nothing more";
  }
}

TEST_F(MissionControllerTest, GoldEqualToThePriceBuysAndLessBuysNothing) {
  open_briefing();
  MissionController& b = briefing();
  // One gold short, the buy button does not even open the permission box, so the refusal comes
  // before any confirmation.
  keys::kGold.write(prefs(), b.gernadePriceMin - 1);
  b.OnGernade();
  b.OnGernadeBuyMin();
  EXPECT_FALSE(b.permissionBuyItem->active());
  EXPECT_EQ(keys::kGrenade.read(prefs()), 0);

  // Exactly the price is enough and brings the gold to 0.
  keys::kGold.write(prefs(), b.gernadePriceMin);
  b.OnGernadeBuyMin();
  b.OnYesPermissionItem();
  EXPECT_EQ(keys::kGold.read(prefs()), 0);
  EXPECT_EQ(keys::kGrenade.read(prefs()), 1);
}

TEST_F(MissionControllerTest, SixGrenadesOnTopOfTwoShowEightInBothLabelsThroughTheButtons) {
  open_briefing([&] {
    keys::kGrenade.write(prefs(), 2);
    keys::kGold.write(prefs(), 1000);
  });
  MissionController& b = briefing();
  EXPECT_EQ(label(b.gernadeCount), "2 Owned");
  ASSERT_TRUE(tap("GrenadeTileAddButton"));
  EXPECT_TRUE(b.gernadeBuy->active());
  // Two labels show the same supply, one on the briefing's tile and one in the buy panel. Both
  // must go from 2 to 2 + 6 = 8 after the purchase.
  EXPECT_EQ(label(b.ownedGernade), "2 Owned");
  ASSERT_TRUE(tap("GrenadeBuyBuyMaxButton"));
  ASSERT_TRUE(tap("YesPermissionButton"));
  EXPECT_EQ(label(b.ownedGernade), "8 Owned");
  EXPECT_EQ(label(b.gernadeCount), "8 Owned");
  EXPECT_EQ(keys::kGold.read(prefs()), 1000 - b.gernadePriceMax);
  ASSERT_TRUE(tap("GrenadeBuyCloseButton"));
  EXPECT_FALSE(b.gernadeBuy->active());
  EXPECT_TRUE(active(names::kBriefing));
}

TEST_F(MissionControllerTest, CancellingAPackKeepsTheGold) {
  // Choosing a pack takes no gold; the deduction belongs to the confirmation, so answering no
  // leaves 500 and no injection.
  open_briefing([&] { keys::kGold.write(prefs(), 500); });
  ASSERT_TRUE(tap("InjectionTileAddButton"));
  ASSERT_TRUE(tap("InjectionBuyBuyMinButton"));
  ASSERT_TRUE(tap("NoPermissionButton"));
  EXPECT_EQ(keys::kGold.read(prefs()), 500);
  EXPECT_EQ(keys::kInjection.read(prefs()), 0);
}

TEST_F(MissionControllerTest, ClosingABuyPanelSelectsTheNextLevelAgain) {
  open_briefing([&] {
    keys::kNextLevel.write(prefs(), 3);
    keys::levelUnlocked(1).write(prefs(), 1);
    keys::levelUnlocked(2).write(prefs(), 1);
  });
  // Slot 0 is selected first so that the return to the next level, 3 - 1 = slot 2, shows up as a
  // change.
  object(names::kLevelSelection).find<campaign::LevelSelection>()->OnLevelSelect(0);
  ASSERT_EQ(keys::kCurrentLevel.read(prefs()), 0);
  briefing().OnSecondChance();
  briefing().OnCrossSecondChance();
  EXPECT_EQ(keys::kCurrentLevel.read(prefs()), 2);
}

TEST_F(MissionControllerTest, PastTheCampaignEveryOpeningDrawsAReplaySlot) {
  open_briefing([&] { keys::kCurrentLevel.write(prefs(), 20); });
  std::set<int> drawn;
  for (int opening = 0; opening < 12; ++opening) {
    // The current level is put back to 20 before each opening, so that every round starts past the
    // last mission and has to draw.
    keys::kCurrentLevel.write(prefs(), 20);
    briefing().ShowMissions();
    const int slot = keys::kLevelIndex.read(prefs());
    ASSERT_GE(slot, MissionController::kReplayMinSlot);
    ASSERT_LE(slot, MissionController::kReplayMaxSlot);
    EXPECT_EQ(briefing().currentLevel, slot);
    EXPECT_EQ(label(briefing().mission1), briefing().missions.mission.at(static_cast<std::size_t>(slot)).mission1.value_or(""));
    drawn.insert(slot);
  }
  // Twelve openings may repeat a slot, so the test requires only that more than one was seen.
  EXPECT_GT(drawn.size(), 1u) << "a new slot is drawn each time";
}

TEST_F(MissionControllerTest, TheLoadoutShowsTheFirstEquippedRecordOfEachSlot) {
  // The numbers are positions in the controller's picture lists for the three boxes. Only the
  // secondary box is hidden as a whole when it has nothing to show.
  struct Case {
    const char* name;
    std::vector<weapons::WeaponRef> equipped;
    int primary_picture;    // -1: none
    int secondary_picture;  // -1: the secondary box is hidden
    int support_picture;
  };
  // Rows with two candidates for one box fix the order of preference. The second shotgun alone
  // gives secondary picture 1, while together with the sniper it gives picture 2, so the sniper is
  // preferred.
  const Case cases[] = {
      {"RifleFirstWins", {{WeaponKind::Mini, 0}, {WeaponKind::Rifle, 0}, {WeaponKind::Pistol, 0}}, 1, -1, 0},
      {"SecondMini", {{WeaponKind::Mini, 1}, {WeaponKind::Melee, 0}}, 3, -1, 2},
      {"SniperBeforeSecondShotgun", {{WeaponKind::Rifle, 1}, {WeaponKind::ShotGun, 1}, {WeaponKind::Sniper, 0}}, 2, 2, -1},
      {"SecondShotgun", {{WeaponKind::ShotGun, 1}, {WeaponKind::Pistol, 1}}, -1, 1, 1},
  };
  open_briefing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    edit_weapons([&](weapons::WeaponsType& w) {
      unequip_all(w);
      for (const auto& ref : c.equipped) weapons::find_record(w, ref)->equiped = true;
    });
    MissionController& b = briefing();
    // Planted text reveals whether a hidden secondary box is still being written to.
    b.weapon2Name->text = "old name";
    // Leaving for the home panel and coming back makes the briefing read the catalogue saved just
    // above.
    menu().EnablePanel(MainMenuManager::kHomePanel);
    run_seconds(0.6);
    open_panel(MainMenuManager::kCampaignPanel);
    EXPECT_EQ(active_picture(b.primaryWeapons), c.primary_picture);
    EXPECT_EQ(active_picture(b.supportWeapons), c.support_picture);
    EXPECT_EQ(b.secondaryWeapon->active(), c.secondary_picture >= 0);
    if (c.secondary_picture >= 0) {
      EXPECT_EQ(active_picture(b.secondaryWeapons), c.secondary_picture);
      // The expected name and power come from the record that the shared choice function picks, so
      // the test holds no weapon text of its own. The choice is dereferenced only in cases that
      // expect a secondary weapon.
      const auto choice = weapons::briefing_choice(b.weapons.weapons, weapons::LoadoutGroup::Secondary);
      const weapons::Weapons* record = weapons::find_record(b.weapons.weapons, *choice);
      EXPECT_EQ(label(b.weapon2Name), record->Name);
      EXPECT_EQ(label(b.weapon2Power), "Power " + std::to_string(record->currentPower));
    } else {
      EXPECT_EQ(label(b.weapon2Name), "old name") << "a hidden secondary box keeps its old text";
    }
  }
}

TEST_F(MissionControllerTest, ACatalogueThatCannotBeLoadedLeavesTheObjectivesAsTheyWere) {
  engine::log::Capture log;
  const fs::path empty = data_dir_ / "no-resources";
  fs::create_directories(empty);
  // An empty folder leaves no mission text to seed from. It must be set before the menu opens, as
  // the briefing loads its catalogue on opening.
  engine().set_resources(engine::TextResources(empty));
  open_briefing();
  EXPECT_EQ(label(briefing().mission1), "");
  EXPECT_TRUE(briefing().missions.mission.empty());
  EXPECT_TRUE(log.contains("the briefing could not load the mission catalogue"));
  EXPECT_TRUE(active(names::kBriefing)) << "the briefing still opens";
}

TEST_F(MissionControllerTest, StartingRequestsTheLoadAndReportsTheMission) {
  open_briefing([&] {
    // Next level 4 is slot 3. The loading panel receives the slot, 3, while the analytics event
    // reports the level counted from 1, 4.
    keys::kNextLevel.write(prefs(), 4);
    for (int slot = 1; slot < 4; ++slot) keys::levelUnlocked(slot).write(prefs(), 1);
  });
  briefing().OnStartMission();
  auto* loading = object(names::kLoadingPanel).find<frontend::LoadingManager>();
  EXPECT_FALSE(frontend::LoadingManager::loading) << "the loading panel took the request at once";
  EXPECT_EQ(loading->levelNumber, 3);
  const engine::AnalyticsEvent* event = last_event("LevelInit");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->params, (engine::AnalyticsParams{{"levelIndex_111", 4}}));
  EXPECT_FALSE(object(names::kLevelSelection).active());
  EXPECT_TRUE(active(names::kLoadingPanel));
}

}  // namespace
}  // namespace menu_test
