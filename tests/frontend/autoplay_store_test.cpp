// A gun bought and equipped in the store is the one the next mission's gun manager hands the
// player: the store bought through the menu's taps, the mission played by the autoplay player.
#include "frontend/autoplay_fixture.hpp"

#include "core/saved_keys.hpp"
#include "economy/store_manager.hpp"
#include "engine/wall_clock.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/main_menu_scene.hpp"
#include "weapons/kv_gun.hpp"
#include "weapons/kv_gun_manager.hpp"

namespace autoplay_test {
namespace {

engine::Entity* named(engine::Engine& engine, std::string_view name) {
  for (engine::Entity* o : engine.entities())
    if (o->name == name && o->active_in_tree()) return o;
  return nullptr;
}

TEST(AutoplayStore, TheGunBoughtInTheStoreIsTheOneTheNextMissionCarries) {
  TempDir dir;
  Game game(dir.path(), 21);
  // A returning player: named, welcomed and paid today's daily bonus, so nothing greets the
  // store's taps.
  game.start_up();
  engine::Engine& e = game.engine();
  keys::kName.write(game.prefs(), "Ghost12");
  keys::kWelcomeOffer.write(game.prefs(), 1);
  keys::kFirstReward.write(game.prefs(), 1);
  keys::kDailyBonus.write(game.prefs(), 2);
  keys::kLastClaim.write(game.prefs(), 1);
  keys::kLastReward.write(game.prefs(), static_cast<int>(e.wall_clock().now()));
  game.grant_progress(0, 2000);
  game.runner().run_real_seconds(1.5);
  auto* menu = e.find_first<frontend::MainMenuManager>();
  ASSERT_NE(menu, nullptr);
  menu->_StoreButton();
  game.runner().run_real_seconds(0.6);
  auto& ui = engine::UiSystem::of(e);
  // The second rifle (gun 2): bought, confirmed, equipped, as a player taps them.
  for (const char* button : {"BuyButton2", "YesButton", "EquipButton2", "CloseStoreButton"}) {
    engine::Entity* target = named(e, button);
    ASSERT_NE(target, nullptr) << button;
    ASSERT_TRUE(ui.click(*target)) << button;
    game.runner().step(2);
  }
  ASSERT_EQ(keys::kGold.read(game.prefs()), 2000 - 550);

  int carried = -1;
  RoadLimits limits;
  limits.after_frame = [&] {
    if (game.scene() != scenes::kGamePlay) return false;
    const auto* guns = e.find_first<weapons::kv_GunManager>();
    if (!guns || !guns->Slot(0)) return false;
    carried = guns->Slot(0)->GunID;
    return true;
  };
  game.play(fight_slot(0), limits);
  EXPECT_EQ(carried, 2) << "the primary slot holds the Bastion R30";
}

}  // namespace
}  // namespace autoplay_test
