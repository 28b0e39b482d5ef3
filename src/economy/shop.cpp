/*
 * Sells packs of supplies for gold in two steps and keeps the owned counts on screen. An item
 * button opens that item's popup; a pack button goes through choose, which checks price and gold
 * and stores the selection code; Yes turns the code back into a pack and a price, and pays.
 * itemSelection carries the choice between the two steps, and the rest is looked up again on
 * confirmation. Counts and gold live in the preferences, so the labels are copies that must be
 * rewritten after a change.
 */
#include "economy/shop.hpp"

#include "core/saved_keys.hpp"
#include "economy/constant_update.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

#include <exception>
#include <string>

namespace economy {
namespace {

namespace keys = core::keys;

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  // A reference that yields no entity is ignored, which is what lets cash, gold and the
  // not-enough-gold panel be optional.
  if (engine::Entity* o = object.get()) o->set_active(active);
}

void set_text(const engine::WeakRef<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get()) t->text = value;
}

// One pack as sold: the saved counter it adds to, how many, and the words for the question. A null
// item marks a code that stands for no pack.
struct Pack {
  const keys::IntKey* item;
  int amount;
  const char* name;
};

Pack pack_of(int code) {
  switch (code) {
    case Shop::kGrenadeMin: return {&keys::kGrenade, Shop::kSmallPack, "Grenade"};
    case Shop::kGrenadeMax: return {&keys::kGrenade, Shop::kLargePack, "Grenades"};
    case Shop::kInjectionMin: return {&keys::kInjection, Shop::kSmallPack, "Adrenaline"};
    case Shop::kInjectionMax: return {&keys::kInjection, Shop::kLargePack, "Adrenalines"};
    case Shop::kChanceMin: return {&keys::kSecondChance, Shop::kSmallPack, "Second Chance"};
    case Shop::kChanceMax: return {&keys::kSecondChance, Shop::kLargePack, "Second Chances"};
    default: return {nullptr, 0, ""};
  }
}

}  // namespace

void Shop::click() {
  if (engine::SoundSource* source = audioPlay.get(); source && clickSound) source->play_once(clickSound);
}

void Shop::on_enabled() {
  const engine::Prefs& prefs = engine().prefs();
  const std::string injections = "Owned " + std::to_string(keys::kInjection.read(prefs)) + " Adrenaline-25";
  const std::string grenades = "Owned " + std::to_string(keys::kGrenade.read(prefs)) + " Grenades";
  const std::string chances = "Owned " + std::to_string(keys::kSecondChance.read(prefs)) + " Second Chances";
  set_text(ownedInjection, injections);
  set_text(ownedInjection_Video, injections);
  set_text(ownedGrenade, grenades);
  set_text(ownedGrenade_Video, grenades);
  set_text(ownedChance, chances);
  set_text(ownedChance_Video, chances);
}

int Shop::price_of(int code) const {
  switch (code) {
    case kGrenadeMin: return gernadePriceMin;
    case kGrenadeMax: return gernadePriceMax;
    case kInjectionMin: return injectionPriceMin;
    case kInjectionMax: return injectionPriceMax;
    case kChanceMin: return chancePriceMin;
    case kChanceMax: return chancePriceMax;
    default: return 0;
  }
}

// --- The three items ---

void Shop::_GernadeButton() {
  click();
  set_text(grenadeCount, "Owned " + std::to_string(keys::kGrenade.read(engine().prefs())) + " Grenades");
  set_active(gernadeBuy, true);
}

void Shop::_InjectionButton() {
  click();
  set_text(injectionCount, "Owned " + std::to_string(keys::kInjection.read(engine().prefs())) + " Adrenalines");
  set_active(injectionBuy, true);
}

void Shop::_SecondChanceButton() {
  click();
  set_text(secondChanceCount, "Owned " + std::to_string(keys::kSecondChance.read(engine().prefs())) + " Second Chances");
  set_active(secondChanceBuy, true);
}

void Shop::_CrossGernadeButton() {
  click();
  set_active(gernadeBuy, false);
}

void Shop::_CrossInjectionButton() {
  click();
  set_active(injectionBuy, false);
}

void Shop::_CrossSecondChanceButton() {
  click();
  set_active(secondChanceBuy, false);
}

// --- Choosing a pack ---

void Shop::choose(int code, const Object& popup) {
  click();
  const int price = price_of(code);
  // Prices are public fields that can be changed from outside. A zero or negative one must stop
  // here, since paying a price of -20 would add 20 gold.
  if (price <= 0) {
    engine::log::error("the supplies shop refuses a pack priced at {}", price);
    return;
  }
  const int gold = keys::kGold.read(engine().prefs());
  // With 70 gold against a price of 100, the popup closes, the message asks for 30 more and
  // itemSelection stays untouched.
  if (gold < price) {
    set_active(popup, false);
    set_text(notEnoughGoldText, "You need " + std::to_string(price - gold) +
                                    " more gold. Win missions, claim the daily bonus or fight in the arena to earn it.");
    set_active(notEnoughGoldPanel, true);
    return;
  }
  // Set once the gold is known to suffice, so a refused pack leaves no new code for Yes to act on.
  itemSelection = code;
  const Pack pack = pack_of(code);
  set_text(permissionText, "Buy " + std::to_string(pack.amount) + " " + pack.name + " for " + std::to_string(price) + " gold?");
  set_active(permissionBuyItem, true);
}

void Shop::_GernadeBuyMinButton() { choose(kGrenadeMin, gernadeBuy); }
void Shop::_GernadeBuyMaxButton() { choose(kGrenadeMax, gernadeBuy); }
void Shop::_InjectionBuyMinButton() { choose(kInjectionMin, injectionBuy); }
void Shop::_InjectionBuyMaxButton() { choose(kInjectionMax, injectionBuy); }
void Shop::_ChanceBuyMinButton() { choose(kChanceMin, secondChanceBuy); }
void Shop::_ChanceBuyMaxButton() { choose(kChanceMax, secondChanceBuy); }

// --- Confirming ---

void Shop::_YesPermissionItemButton() {
  click();
  set_active(permissionBuyItem, false);
  // Taken and cleared before any exit, so a second Yes finds 0; pack_of(0) has a null item and the
  // purchase ends at the check below.
  const int code = itemSelection;
  itemSelection = 0;
  const Pack pack = pack_of(code);
  const int price = price_of(code);
  engine::Prefs& prefs = engine().prefs();
  if (!pack.item || price <= 0) {
    // From here on each exit calls ConstantUpdate::Refresh, whether or not gold was spent; a new
    // exit should keep to that.
    ConstantUpdate::Refresh(engine());
    return;
  }
  // Gold may have gone elsewhere since the pack was chosen.
  if (keys::kGold.read(prefs) < price) {
    ConstantUpdate::Refresh(engine());
    return;
  }
  int count = 0;
  try {
    prefs.transaction([&] {
      keys::kGold.add(prefs, -price);
      // add returns the new total, which the labels below show without reading the key again.
      count = pack.item->add(prefs, pack.amount);
    });
  } catch (const std::exception& e) {
    engine::log::error("the supplies could not be bought: {}", e.what());
    ConstantUpdate::Refresh(engine());
    return;
  }
  // Packs are told apart by the address of their key, so pack_of must point to these same key
  // objects and not to copies.
  if (pack.item == &keys::kGrenade) {
    const std::string text = "Owned " + std::to_string(count) + " Grenades";
    for (const Label* label : {&ownedGrenade, &ownedGrenade_Video, &grenadeCount}) set_text(*label, text);
  } else if (pack.item == &keys::kInjection) {
    const std::string text = " Owned " + std::to_string(count) + " Adrenalines";
    for (const Label* label : {&ownedInjection, &ownedInjection_Video, &injectionCount}) set_text(*label, text);
  } else {
    const std::string text = " Owned " + std::to_string(count) + " Second Chances";
    for (const Label* label : {&ownedChance, &ownedChance_Video, &secondChanceCount}) set_text(*label, text);
  }
  ConstantUpdate::Refresh(engine());
}

void Shop::_NoPermissionItemButton() {
  click();
  // Dropping the code here keeps a later Yes from buying a pack the player declined.
  itemSelection = 0;
  set_active(permissionBuyItem, false);
}

void Shop::EnablePanel(engine::Entity* panel) {
  // All three sections are switched off first, so at most one of them is left showing; a null
  // panel leaves none.
  set_active(cash, false);
  set_active(gold, false);
  set_active(gadgets, false);
  if (panel) panel->set_active(true);
}

}  // namespace economy
