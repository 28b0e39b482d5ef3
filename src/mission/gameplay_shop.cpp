/*
 * Sells grenade and injection packs for saved gold in two steps. A buy button goes through Choose,
 * which tests the gold and stores a pack code in itemSelection; the confirmation button then turns
 * that code into a price and a count, pays and clears it. Opening a panel only fills in its stock
 * text and shows it, while closing one also sets the game clock running and brings back the
 * controller's HUD icons. Gold and stock live in the preferences, so the controller reads the same
 * numbers when it refreshes its counters.
 */
#include "mission/gameplay_shop.hpp"

#include "core/saved_keys.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "mission/gameplay_controller.hpp"

#include <algorithm>
#include <string>

namespace mission {
namespace {

void set_shown(engine::Entity* object, bool shown) {
  if (object) object->set_active(shown);
}

// A text is shown or hidden through the entity that owns it; a null text is skipped.
void set_shown(engine::Text* text, bool shown) {
  if (text) text->entity().set_active(shown);
}

}  // namespace

void GameplayShop::on_create() {
  // A controller assigned beforehand is kept; otherwise it is looked up from the shop's own
  // entity.
  if (!gamePlayController) gamePlayController = entity().find<GameplayController>();
}

// Takes the smaller of the two prices, so the result holds even if the scene sets the "max" price
// below the "min" one.
int GameplayShop::LowestGrenadePrice() const { return std::min(gernadePriceMin, gernadePriceMax); }
int GameplayShop::LowestInjectionPrice() const { return std::min(injectionPriceMin, injectionPriceMax); }

void GameplayShop::Click() {
  if (auto* source = audioPlay.get(); source && clickSound) source->play_once(clickSound);
}

void GameplayShop::_GernadeButton() {
  Click();
  if (auto* t = grenadeCount.get())
    t->text = "You Have " + std::to_string(core::keys::kGrenade.read(engine().prefs())) + " Grenades";
  set_shown(gernadeBuy.get(), true);
}

void GameplayShop::_InjectionButton() {
  Click();
  if (auto* t = injectionCount.get())
    t->text = "You Have " + std::to_string(core::keys::kInjection.read(engine().prefs())) + " Adrenalines";
  set_shown(injectionBuy.get(), true);
}

// Shared end of both buy panels. The controller stopped the clock and hid the icons on opening the
// shop, so both are restored here, and the no-gold text is cleared so that it does not greet the
// next visit.
void GameplayShop::Close(engine::Entity* panel) {
  Click();
  engine().clock().set_speed(1.0f);
  set_shown(noGoldText.get(), false);
  set_shown(panel, false);
  if (auto* controller = gamePlayController.get()) controller->EnableHudIcons();
}

void GameplayShop::_CrossGernadeButton() { Close(gernadeBuy.get()); }
void GameplayShop::_CrossInjectionButton() { Close(injectionBuy.get()); }

void GameplayShop::Choose(int price, int code) {
  Click();
  // Gold equal to the price is enough. Nothing is charged at this point; the choice only waits for
  // confirmation.
  if (core::keys::kGold.read(engine().prefs()) < price) {
    set_shown(noGoldText.get(), true);
    return;
  }
  itemSelection = code;
  set_shown(permissionBuyItem.get(), true);
}

void GameplayShop::_GernadeBuyMinButton() { Choose(gernadePriceMin, kSmallGrenadePack); }
void GameplayShop::_GernadeBuyMaxButton() { Choose(gernadePriceMax, kLargeGrenadePack); }
void GameplayShop::_InjectionBuyMinButton() { Choose(injectionPriceMin, kSmallInjectionPack); }
void GameplayShop::_InjectionBuyMaxButton() { Choose(injectionPriceMax, kLargeInjectionPack); }

// Carries out the stored choice. It relies on Choose having tested the gold before storing the
// code, and a code of 0 falls to the default branch and buys nothing.
void GameplayShop::_YesPermissionItemButton() {
  Click();
  set_shown(permissionBuyItem.get(), false);
  engine::Prefs& prefs = engine().prefs();
  // The gold and the pack in one commit: a kill between them must never take one without the other.
  auto buy = [&](int price, const core::keys::IntKey& stock, int count) {
    // Declared outside the transaction so that the new stock can be handed back for the panel's
    // text.
    int owned = 0;
    prefs.transaction([&] {
      core::keys::kGold.add(prefs, -price);
      owned = stock.add(prefs, count);
    });
    return owned;
  };
  switch (itemSelection) {
    case kSmallGrenadePack:
    case kLargeGrenadePack: {
      // Code 4 is the large grenade pack: at the default price it takes 125 gold and adds 6, so a
      // player with 2 grenades then reads 8.
      const bool small = itemSelection == kSmallGrenadePack;
      const int owned = buy(small ? gernadePriceMin : gernadePriceMax, core::keys::kGrenade,
                            small ? kSmallPackCount : kLargePackCount);
      if (auto* t = grenadeCount.get()) t->text = "You Have " + std::to_string(owned) + " Grenades";
      break;
    }
    case kSmallInjectionPack:
    case kLargeInjectionPack: {
      const bool small = itemSelection == kSmallInjectionPack;
      const int owned = buy(small ? injectionPriceMin : injectionPriceMax, core::keys::kInjection,
                            small ? kSmallPackCount : kLargePackCount);
      if (auto* t = injectionCount.get()) t->text = " You Have " + std::to_string(owned) + " Adrenalines";
      break;
    }
    default:
      break;
  }
  // A confirmation pays for one choice only: a repeated confirm without a new choice buys nothing.
  itemSelection = 0;
  // The purchase changed the saved counts, so the HUD counters are refreshed from them.
  if (auto* controller = gamePlayController.get()) controller->UpdateText();
}

// Declining only hides the question: no gold or stock changes, and the buy panel stays open for
// another choice.
void GameplayShop::_NoPermissionItemButton() {
  Click();
  set_shown(permissionBuyItem.get(), false);
}

}  // namespace mission
