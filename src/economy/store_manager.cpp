/*
 * Shows the weapon catalogue as store lists and a full view, and carries out buying and equipping.
 * Both changes follow one path: alter a record in _weapons, save the file, load it again with
 * rentals settled, and redraw the lists with UpdateWeapons. The store position is the common index
 * for records, buttons and models. A purchase spans two calls: ask_to_buy leaves the position in
 * _weaponType and _YesPermission picks it up; opening or closing the store clears it. Gold is kept
 * in the preferences, apart from the catalogue, so the order of the two writes matters.
 */
#include "economy/store_manager.hpp"

#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "economy/constant_update.hpp"
#include "economy/rentals.hpp"
#include "economy/store_figures.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "kit/popup.hpp"
#include "core/weapon_catalogue.hpp"

#include <cmath>
#include <exception>
#include <string>

#include <fmt/format.h>

namespace economy {
namespace {

namespace keys = core::keys;

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get(); o && !o->is_destroying()) o->set_active(active);
}

bool is_showing(const engine::WeakRef<engine::Entity>& object) {
  const engine::Entity* o = object.get();
  return o && o->active();
}

void set_text(const engine::WeakRef<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.get()) t->text = std::move(value);
}

// Can be called again for the same object: a reference that is empty or already being destroyed
// does nothing. CheckPurchased relies on this, as it runs at each opening, refresh and purchase.
void destroy(engine::Engine& engine, const engine::WeakRef<engine::Entity>& object) {
  if (engine::Entity* o = object.get(); o && !o->is_destroying()) engine.destroy(*o);
}

// A statistic as a plain number ("22", "0.5").
std::string plain(float value) {
  if (std::floor(value) == value) return std::to_string(static_cast<long long>(value));
  return fmt::format("{}", value);
}

}  // namespace

void StoreManager::play(const engine::SoundClipRef& clip) {
  if (engine::SoundSource* source = audioPlay.get(); source && clip) source->play_once(clip);
}

// ---------------------------------------------------------------------------------------------
// Opening

void StoreManager::on_enabled() {
  // A fresh panel: no list, no view and no question left from the last visit.
  for (const Object* list : {&allWeapons, &primaryWeapons, &secondryWeapons, &supportWeapons}) set_active(*list, false);
  for (const Object* panel : {&fullSpecificationPanel, &permissionPanel, &notEnoughGoldPanel, &failurePanel})
    set_active(*panel, false);
  clear_pending();
  // 2 and 3. Rentals that are over go back on sale; 4. the lists show the catalogue.
  LoadFile();
  UpdateWeapons();
  CheckPurchased();
  // Opened without a tab: the weapons section with every weapon.
  if (!is_showing(weaponsButtonPressed) && !is_showing(gadgetsButtonPressed)) {
    set_active(gadgets, false);
    set_active(gadgetsButtonPressed, false);
    set_active(weapons, true);
    set_active(weaponType, true);
    set_active(weaponsButtonPressed, true);
  }
  if (is_showing(weaponsButtonPressed)) select_category(allWeapons, allWeaponsButtonPressed);
}

bool StoreManager::LoadFile() {
  try {
    // The assignment happens after loading has succeeded, so an exception leaves the previous
    // catalogue in place and the lists are drawn from that.
    _weapons = load_settled_catalogue(engine());
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the store could not read the weapon catalogue: {}", e.what());
    return false;
  }
}

bool StoreManager::SaveFile() {
  try {
    weapons::save_weapon_catalogue(core::GameServices::of(engine()).data_files(), _weapons);
    return true;
  } catch (const std::exception& e) {
    engine::log::error("the store could not save the weapon catalogue: {}", e.what());
    return false;
  }
}

// RentalWatch calls this when a rental ends, possibly in the middle of browsing, so it keeps the
// chosen tab and any open view.
void StoreManager::Refresh() {
  LoadFile();
  UpdateWeapons();
  CheckPurchased();
  if (is_showing(fullSpecificationPanel)) {
    // The view shows the same weapon again, without the opening sound.
    const engine::SoundClipRef clip = weaponClip;
    // play skips an empty clip, so blanking weaponClip silences this call; it is put back straight
    // afterwards.
    weaponClip = {};
    _OpenFullSpecsButton(_currentWeapon);
    weaponClip = clip;
  }
}

// ---------------------------------------------------------------------------------------------
// Tabs

void StoreManager::show_tab(bool sub_category, const Object& target, const Object& marker) {
  play(storeButtonClip);
  // A category switches lists within the weapons section; a main tab goes on to swap the whole
  // section, and pressing the one already showing does nothing more.
  if (sub_category) {
    select_category(target, marker);
    return;
  }
  if (is_showing(marker)) return;
  set_active(weapons, false);
  set_active(gadgets, false);
  set_active(weaponType, false);
  set_active(target, true);
  set_active(weaponsButtonPressed, false);
  set_active(gadgetsButtonPressed, false);
  set_active(marker, true);
}

void StoreManager::select_category(const Object& list, const Object& marker) {
  for (const Object* l : {&allWeapons, &primaryWeapons, &secondryWeapons, &supportWeapons}) set_active(*l, false);
  for (const Object* m : {&allWeaponsButtonPressed, &primaryWeaponsButtonPressed, &secondaryWeaponsButtonPressed,
                          &supportWeaponsButtonPressed})
    set_active(*m, false);
  set_active(list, true);
  set_active(marker, true);
}

void StoreManager::_WeaponsButton() {
  isSubCategory = false;
  // Read before show_tab, which switches the marker on and would make every press look like a
  // repeat.
  const bool was_pressed = is_showing(weaponsButtonPressed);
  show_tab(false, weapons, weaponsButtonPressed);
  // show_tab has just hidden weaponType when changing section; on a repeat press it returns early
  // and leaves it as it was.
  if (!was_pressed) set_active(weaponType, true);
  set_active(fullSpecificationPanel, false);
  select_category(allWeapons, allWeaponsButtonPressed);
}

void StoreManager::_GadgetsButton() {
  isSubCategory = false;
  const bool was_pressed = is_showing(gadgetsButtonPressed);
  show_tab(false, gadgets, gadgetsButtonPressed);
  if (was_pressed) return;
  for (const Object* list : {&allWeapons, &primaryWeapons, &secondryWeapons, &supportWeapons}) set_active(*list, false);
  set_active(fullSpecificationPanel, false);
}

void StoreManager::_AllWeaponsButton() {
  isSubCategory = true;
  show_tab(true, allWeapons, allWeaponsButtonPressed);
}
void StoreManager::_PrimaryWeaponsButton() {
  isSubCategory = true;
  show_tab(true, primaryWeapons, primaryWeaponsButtonPressed);
}
void StoreManager::_SecondaryWeaponsButton() {
  isSubCategory = true;
  show_tab(true, secondryWeapons, secondaryWeaponsButtonPressed);
}
void StoreManager::_SupportWeaponsButton() {
  isSubCategory = true;
  show_tab(true, supportWeapons, supportWeaponsButtonPressed);
}

// ---------------------------------------------------------------------------------------------
// The lists

void StoreManager::UpdateWeapons() {
  // Exactly one of three buttons is meant to show at each position: buy when not owned, equip when
  // owned but not in use, equipped when in use. A missing record counts as not owned, so it gets
  // the buy button with an empty price, and its name label is left alone.
  for (int p = 0; p < kStorePositionCount; ++p) {
    const auto i = static_cast<std::size_t>(p);
    const weapons::Weapons* record = store_record(_weapons, p);
    const bool owned = record && record->buy;
    const bool equipped = owned && record->equiped;
    set_active(buyButtons[i], !owned);
    if (engine::Text* owned_label = ownedText[i].get()) owned_label->entity().set_active(owned);
    set_active(equipButtons[i], owned && !equipped);
    set_active(equippedButtons[i], equipped);
    if (engine::Text* name = nameTexts[i].get(); name && record) name->text = record->Name;
    if (engine::Text* price = priceTexts[i].get()) {
      price->entity().set_active(!owned);
      price->text = record ? std::to_string(record->price) : "";
    }
  }
}

void StoreManager::CheckPurchased() {
  // Rifle 1, rifle 2, minigun 2, shotgun 1, shotgun 2, sniper 1, sniper 2, pistol 2, knife.
  for (int p : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
    const weapons::Weapons* record = store_record(_weapons, p);
    // The promotions of an owned gun are destroyed rather than hidden, so a rental taken back
    // later does not bring them back.
    if (!record || !record->buy) continue;
    const StorePosition& at = store_positions()[static_cast<std::size_t>(p)];
    if (at.largeFeatured >= 0) {
      destroy(engine(), weaponLargeFeatured[static_cast<std::size_t>(at.largeFeatured)]);
      destroy(engine(), pageLargeFeatured[static_cast<std::size_t>(at.largeFeatured)]);
    }
    if (at.smallFeatured >= 0) {
      destroy(engine(), weaponSmallFeatured[static_cast<std::size_t>(at.smallFeatured)]);
      destroy(engine(), pageSmallFeatured[static_cast<std::size_t>(at.smallFeatured)]);
    }
    if (at.offer == 1) {
      destroy(engine(), weaponOffer1);
      destroy(engine(), pageSelection1);
    } else if (at.offer == 2) {
      destroy(engine(), weaponOffer2);
      destroy(engine(), pageSelection2);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Buying

void StoreManager::clear_pending() {
  // -1 rather than 0 stands for no question, because 0 is a valid store position.
  _weaponType = -1;
  _weaponPrice = 0;
}

// Answers true only when the question has been put on the screen; each refusal returns before
// _weaponType is touched. Both callers pass the same position twice, once as the purchase to
// remember and once as the record to price.
bool StoreManager::ask_to_buy(int index, int price_position, bool hide_full_view) {
  const weapons::Weapons* record = store_record(_weapons, price_position);
  if (!record || record->buy) return false;
  // Bought and lent guns carry a price of 0 but were turned away above, so a price of 0 here
  // belongs to an unowned gun, which must not be given away.
  if (record->price <= 0) {
    engine::log::error("the store refuses to sell \"{}\" at a price of {}", record->Name, record->price);
    return false;
  }
  if (keys::kGold.read(engine().prefs()) < record->price) {
    show_not_enough_gold(record->price);
    return false;
  }
  // Only now, with the question on the screen, is there a purchase to confirm.
  _weaponType = index;
  _weaponPrice = record->price;
  if (hide_full_view) set_active(fullSpecificationPanel, false);
  set_text(permissionText, "You really want to invest " + std::to_string(_weaponPrice) + " Gold");
  set_active(permissionPanel, true);
  return true;
}

void StoreManager::_BuyButton(int index) {
  play(storeButtonClip);
  if (!buyable_from_list(index)) return;
  ask_to_buy(index, index, false);
}

void StoreManager::_PurchaseButton() {
  play(otherClip);
  if (!buyable_from_full_view(_currentWeapon)) return;
  ask_to_buy(_currentWeapon, _currentWeapon, true);
}

void StoreManager::_YesPermission() {
  play(otherClip);
  // Taken and cleared first, so a second Yes finds -1 and buys nothing.
  const int index = _weaponType;
  clear_pending();
  set_active(permissionPanel, false);
  if (index < 0) return;  // no question was open: nothing to buy

  // Looked up afresh by position, since a Refresh while the question was open replaces _weapons;
  // ownership and price are therefore checked again as well.
  weapons::Weapons* record = store_record(_weapons, index);
  if (!record || record->buy) return;
  const int price = record->price;
  engine::Prefs& prefs = engine().prefs();
  if (price <= 0) return;
  if (keys::kGold.read(prefs) < price) {
    // The gold went elsewhere while the question was open.
    show_not_enough_gold(price);
    return;
  }

  // The gun first: if the catalogue cannot be saved, no gold is taken.
  record->price = 0;
  record->buy = true;
  if (!SaveFile()) {
    // Loading the file again drops the ownership just set in memory, so the lists agree with what
    // is stored.
    LoadFile();
    UpdateWeapons();
    show_failure("The purchase could not be saved. No gold was taken.");
    return;
  }
  // A shotgun that can be lent also gets its bought key. Without it, the first shotgun, bought
  // before day 3, would be taken for a rental once that day is claimed, and would go back on sale
  // an hour later.
  const Rental* rental = rental_at(index);
  try {
    prefs.transaction([&] {
      keys::kGold.add(prefs, -price);
      if (rental) rental->bought.write(prefs, 1);
    });
  } catch (const std::exception& e) {
    // The gun is saved; the player keeps the gold rather than losing the gun.
    engine::log::error("the gold for \"{}\" could not be taken: {}", record->Name, e.what());
  }
  // record points into _weapons, which LoadFile replaces, so its name is used before that call.
  engine::log::info("bought \"{}\" for {} gold", record->Name, price);
  LoadFile();
  UpdateWeapons();
  ConstantUpdate::Refresh(engine());
  CheckPurchased();
}

void StoreManager::_NoPermission() {
  play(backClip);
  clear_pending();
  set_active(permissionPanel, false);
}

void StoreManager::show_not_enough_gold(int price) {
  const int short_by = price - keys::kGold.read(engine().prefs());
  set_text(notEnoughGoldText, "You need " + std::to_string(short_by) +
                                  " more gold. Win missions, claim the daily bonus or fight in the arena to earn it.");
  set_active(notEnoughGoldPanel, true);
}

void StoreManager::show_failure(const std::string& text) {
  set_text(failureText, text);
  set_active(failurePanel, true);
}

void StoreManager::_CloseMessageButton() {
  play(backClip);
  set_active(notEnoughGoldPanel, false);
  set_active(failurePanel, false);
}

// ---------------------------------------------------------------------------------------------
// Equipping

void StoreManager::_EquipButton(int index) {
  if (index < 0 || index >= kStorePositionCount) return;
  play(storeButtonClip);
  const auto at = weapon_position(index);
  const weapons::Weapons* record = store_record(_weapons, index);
  if (!record) return;
  // UpdateWeapons hides the equip button of an unowned gun, but the call can carry any position,
  // so ownership is tested here as well.
  if (!record->buy) {
    engine::log::warn("the store does not equip \"{}\": it is not owned", record->Name);
    return;
  }
  if (!weapons::equip_in_group(_weapons.weapons, store_positions()[static_cast<std::size_t>(*at)].ref)) return;
  if (!SaveFile()) show_failure("The loadout could not be saved.");
  // After a failed save this brings back the stored loadout, so the lists do not show a change
  // that was not kept.
  LoadFile();
  UpdateWeapons();
}

// ---------------------------------------------------------------------------------------------
// The full view of a weapon

void StoreManager::_OpenFullSpecsButton(int index) {
  // Checked before any use, as index picks entries in descriptions and weaponModels. The limit
  // here is kStoreWeaponCount, not the kStorePositionCount used by the lists.
  if (index < 0 || index >= kStoreWeaponCount) {
    engine::log::warn("the store has no weapon at position {}", index);
    return;
  }
  play(weaponClip);
  _currentWeapon = index;
  set_active(collectDailyRewardButton, false);
  const auto i = static_cast<std::size_t>(index);
  if (!descriptions[i].empty()) set_text(descriptionText, descriptions[i]);
  for (const Object& model : weaponModels) set_active(model, false);
  set_active(weaponModels[i], true);
  set_active(fullSpecificationPanel, true);

  const weapons::Weapons* record = store_record(_weapons, index);
  if (!record) return;
  // The numbers and the bars come from the same figures: with a damage scale of 200, a damage of
  // 50 prints as 50 and fills a quarter of its bar.
  const StoreFigures figures = store_figures(*record);
  const StoreFills fills = store_fills(figures);
  set_text(weaponName, record->Name);
  set_text(damageAmount, plain(figures.damage));
  set_text(rangeAmount, plain(figures.range));
  set_text(mobilityAmount, plain(figures.mobility));
  set_text(accuracyAmount, plain(figures.accuracy));
  set_text(ammoAmount, plain(figures.magazine));
  const std::pair<const Ref<engine::Image>*, float> bars[] = {{&damageFillBar, fills.damage},
                                                             {&rangeFillBar, fills.range},
                                                             {&mobilityFillBar, fills.mobility},
                                                             {&accuracyFillBar, fills.accuracy},
                                                             {&ammoFillBar, fills.magazine}};
  for (const auto& [bar, amount] : bars)
    if (engine::Image* image = bar->get()) image->set_fill_amount(amount);

  if (record->buy) {
    set_active(purchaseButton, false);
    set_active(ownedButton, true);
    return;
  }
  set_text(_priceText, std::to_string(record->price));
  set_active(purchaseButton, buyable_from_full_view(index));
  set_active(ownedButton, false);
  // The three weapons of the daily bonus point to it until their day has been claimed.
  const int last_claim = keys::kLastClaim.read(engine().prefs());
  // Positions 4 and 5 are the shotguns lent on days 3 and 7, position 10 is the knife of day 6,
  // and 0 means no reward. Once day 3 is the last claim, position 4 no longer shows the button,
  // while 10 and 5 still do if not owned.
  const int day = index == 4 ? 3 : index == 10 ? 6 : index == 5 ? 7 : 0;
  if (day > 0 && last_claim < day) set_active(collectDailyRewardButton, true);
}

void StoreManager::_LeftButton() { _OpenFullSpecsButton(_currentWeapon <= 0 ? kStoreWeaponCount - 1 : _currentWeapon - 1); }

void StoreManager::_RightButton() { _OpenFullSpecsButton(_currentWeapon >= kStoreWeaponCount - 1 ? 0 : _currentWeapon + 1); }

void StoreManager::_CloseFullSpecificationPanelButton() {
  play(backClip);
  set_active(fullSpecificationPanel, false);
  // When closeStore is 1, closing the view closes the store too. It is reset first, so the request
  // counts once.
  if (closeStore == 1) {
    closeStore = 0;
    close_store();
  }
}

// ---------------------------------------------------------------------------------------------
// Closing

void StoreManager::close_store() {
  clear_pending();
  // Folded away by its popup behaviour when that is on; otherwise (opened without it) at once.
  if (auto* popup = entity().find<kit::Popup>(); popup && popup->dropAnimation && popup->enabled())
    popup->set_enabled(false);
  else
    entity().set_active(false);
  ConstantUpdate::Refresh(engine());
}

void StoreManager::_CloseStoreButton() {
  // The briefing callback below runs after close_store, and from this button alone; the closeStore
  // path above leaves it out.
  play(backClip);
  close_store();
  // Over the level list, the briefing comes back on the next level to play.
  if (reopenBriefing) reopenBriefing();
}

}  // namespace economy
