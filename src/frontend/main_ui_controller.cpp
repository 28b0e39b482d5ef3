/*
 * Prepares the second menu at start: it writes fixed amounts into the purse and supply keys, sets
 * the default settings if its marker is not yet in place, and then activates one of two panels.
 */
#include "frontend/main_ui_controller.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"

namespace frontend {

namespace keys = core::keys;

void MainUIController::on_start() {
  auto& prefs = engine().prefs();
  prefs.transaction([&] {
    keys::kGold.write(prefs, kTestMoney);
    keys::kCashLowercase.write(prefs, kTestMoney);
    keys::kGrenade.write(prefs, kTestSupplies);
    keys::kHealth.write(prefs, kTestSupplies);
    keys::kInjection.write(prefs, kTestSupplies);
    keys::kSecondChance.write(prefs, kTestSupplies);
    // The value -1 marks the defaults as written. It is stored together with them, so later starts
    // refill the supplies but keep the player's settings.
    if (keys::kAw.read(prefs) != -1) {
      keys::kAw.write(prefs, -1);
      keys::kQualitySetting.write(prefs, 1);
      keys::kFireMode.write(prefs, 1);
      keys::kMouseSensitivity.write(prefs, 0.6f);
      keys::kSound.write(prefs, 0.1f);
      keys::kMusic.write(prefs, 0.1f);
    }
  });
  // Returns the clock to normal speed, whatever speed it was left at.
  engine().clock().set_speed(1.0f);
  if (keys::kGameWin.read(prefs) == 1) {
    // The win is used up here, so the next start without a new win shows the main menu.
    keys::kGameWin.write(prefs, 0);
    if (engine::Entity* e = levelSelection.get()) e->set_active(true);
  } else if (engine::Entity* e = MainMenu.get()) {
    e->set_active(true);
  }
}

}  // namespace frontend
