/*
 * Buys one weapon in a fixed order: load the catalogue, check the record, the ownership and the
 * gold, store the changed catalogue, then write the reduced gold. Each failed check returns before
 * anything is stored.
 */
#include "weapons/weapon_purchase.hpp"

#include "core/saved_keys.hpp"
#include "engine/log.hpp"
#include "core/weapon_abstract.hpp"

namespace weapons {

PurchaseResult buy_weapon_with_gold(core::DataFileStore& store, engine::Prefs& prefs,
                                    const engine::TextResources& resources, WeaponRef ref) {
  WeaponAbstract catalogue;
  try {
    catalogue = load_weapon_catalogue(store, prefs, resources);
  } catch (const std::exception& e) {
    engine::log::error("the weapon catalogue could not be loaded: {}", e.what());
    return PurchaseResult::NotSaved;
  }
  Weapons* record = find_record(catalogue.weapons, ref);
  if (!record) return PurchaseResult::NoSuchWeapon;
  if (record->buy) return PurchaseResult::AlreadyOwned;
  // Copied before the record's price is zeroed, since the same amount is taken from the gold at
  // the end. Gold equal to the price is enough: 500 against 500 leaves 0.
  const int price = record->price;
  const int gold = core::keys::kGold.read(prefs);
  if (gold < price) return PurchaseResult::NotEnoughGold;
  record->price = 0;
  record->buy = true;
  // The weapon first: the catalogue is replaced whole and atomically, and only a stored weapon is paid for.
  try {
    save_weapon_catalogue(store, catalogue);
  } catch (const std::exception& e) {
    engine::log::error("the weapon was not bought: {}", e.what());
    return PurchaseResult::NotSaved;
  }
  core::keys::kGold.write(prefs, gold - price);
  return PurchaseResult::Bought;
}

}  // namespace weapons
