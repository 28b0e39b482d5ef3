/*
 * Rotates the promotion buttons while the object is enabled. Enabling reads the ownership flags
 * and starts a routine that hides every button, then waits and calls Turn over and over. Turn
 * trusts the flags, so they are only as fresh as the last ReadOwnership.
 */
#include "economy/iacp.hpp"

#include "core/game_services.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "core/weapon_abstract.hpp"

#include <exception>

namespace economy {

void IACP::on_enabled() {
  ReadOwnership();
  gameIndex = 0;
  start_routine(Rotate());
}

void IACP::ReadOwnership() {
  try {
    const weapons::WeaponAbstract catalogue = weapons::load_weapon_catalogue(
        core::GameServices::of(engine()).data_files(), engine().prefs(), engine().resources());
    const weapons::WeaponsType& w = catalogue.weapons;
    // Each flag from its own class: one owned gun never hides the promotion of another.
    rifle = !w.rifleWeapons.empty() && w.rifleWeapons[0].buy;
    pistol = !w.pistolWeapons.empty() && w.pistolWeapons[0].buy;
    sniper = !w.sniperWeapons.empty() && w.sniperWeapons[0].buy;
  } catch (const std::exception& e) {
    // The flags keep their earlier values when the catalogue cannot be loaded.
    engine::log::error("the weapon promotion could not read the catalogue: {}", e.what());
  }
}

void IACP::Turn() {
  // The index moves before anything is shown, so after enabling the order is 1, 2, 3, 0. A turn
  // that falls on an owned weapon shows no button until the next one.
  gameIndex = (gameIndex + 1) % static_cast<int>(buttons.size());
  for (const auto& b : buttons)
    if (engine::Entity* o = b.get()) o->set_active(false);
  const bool owned = gameIndex == 0 ? rifle : gameIndex == 1 ? pistol : sniper;
  if (engine::Entity* o = buttons[static_cast<std::size_t>(gameIndex)].get(); o && !owned) o->set_active(true);
}

engine::Routine IACP::Rotate() {
  for (const auto& b : buttons)
    if (engine::Entity* o = b.get()) o->set_active(false);
  while (true) {
    co_await engine::wait_real_seconds(kTurnSeconds);
    Turn();
  }
}

}  // namespace economy
