#pragma once
// Buying a catalogue weapon with gold, the one kind of step that spans the key store and a
// document: the weapon is given in the catalogue first and the gold taken after, so a process
// killed at any moment may have given the weapon early but never takes the gold for nothing.
#include "core/data_file_store.hpp"
#include "engine/prefs.hpp"
#include "engine/text_resources.hpp"
#include "core/weapon_catalogue.hpp"

namespace weapons {

enum class PurchaseResult {
  Bought,         ///< the record is owned and the gold taken
  AlreadyOwned,   ///< nothing changed
  NotEnoughGold,  ///< nothing changed
  NoSuchWeapon,   ///< the catalogue has no such record; nothing changed
  NotSaved,       ///< the catalogue could not be loaded or stored; no gold was taken
};

/// Buys the record `ref` for its price in gold: loads the catalogue, stores it with the record
/// owned (`price` 0, `buy` true), and only then takes the gold.
PurchaseResult buy_weapon_with_gold(core::DataFileStore& store, engine::Prefs& prefs,
                                    const engine::TextResources& resources, WeaponRef ref);

}  // namespace weapons
