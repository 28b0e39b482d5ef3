// The in-mission supplies: the grenade and injection buttons with their costs and cool-downs, and
// the gold notice.
#include "mission/gameplay_controller.hpp"

#include "mission/detail/controller_widgets.hpp"

#include "core/level_rule.hpp"
#include "core/saved_keys.hpp"
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs.hpp"
#include "engine/quality.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_hud_marker.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/gameplay_shop.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace mission {
namespace keys = core::keys;
using namespace detail;

// --- Supplies ---

void GameplayController::_GrenadeButton() {
  // The flag is down from a throw until AllowGrenade raises it three seconds later, so a press
  // during the cool-down neither throws again nor opens the shop.
  if (!allowGrenade) return;
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  if (keys::kGrenade.read(prefs) > 0) {
    allowGrenade = false;
    // The throw and the count belong to the gun manager, asked through the touch controls.
    engine::Input::of(e).tap(engine::input_names::kGrenade);
    start_routine(GernadeInteractLater());
    start_routine(UpdateTextLater());
    start_routine(AllowGrenade());
    return;
  }
  GameplayShop* shop = _gameplayShop.get();
  // With no grenades left, the shop opens only if the gold covers its cheapest pack. At the
  // default prices of 25 and 125, 24 gold brings up the notice and 25 opens the shop.
  if (!shop || keys::kGold.read(prefs) < shop->LowestGrenadePrice()) {
    ShowGoldNotice();
    return;
  }
  DisableHudIcons();
  set_active(shopPanel, true);
  shop->_GernadeButton();
  // The mission stands still behind the shop; the shop's Close sets the speed back to 1.
  e.clock().set_speed(0.0f);
}

// Greys the button out a moment after the press. The gap lets no second throw through, since
// allowGrenade is already false.
engine::Routine GameplayController::GernadeInteractLater() {
  co_await engine::wait_seconds(0.01);
  GernadeInteract();
}

void GameplayController::GernadeInteract() { set_interactable(grenadeButton, false); }

engine::Routine GameplayController::UpdateTextLater() {
  // The gun manager changes the grenade count after the tap, so the counters are read again a
  // second later rather than at once.
  co_await engine::wait_seconds(1.0);
  UpdateText();
}

engine::Routine GameplayController::AllowGrenade() {
  co_await engine::wait_seconds(3.0);
  set_interactable(grenadeButton, true);
  allowGrenade = true;
}

void GameplayController::_InjectionButton() {
  if (!allowInjection) return;
  engine::Engine& e = engine();
  engine::Prefs& prefs = e.prefs();
  // Unlike a grenade, an injection is spent here: the controller heals, takes one from the stock
  // and refreshes the counters itself. The stock is at least 1 past this branch, so the
  // subtraction cannot take it below 0.
  if (keys::kInjection.read(prefs) <= 0) {
    GameplayShop* shop = _gameplayShop.get();
    if (!shop || keys::kGold.read(prefs) < shop->LowestInjectionPrice()) {
      ShowGoldNotice();
      return;
    }
    DisableHudIcons();
    set_active(shopPanel, true);
    shop->_InjectionButton();
    e.clock().set_speed(0.0f);
    return;
  }
  allowInjection = false;
  set_interactable(medicKitButton, false);
  HealPlayer();
  keys::kInjection.add(prefs, -1);
  UpdateText();
  start_routine(AllowInjection());
}

engine::Routine GameplayController::AllowInjection() {
  co_await engine::wait_seconds(3.0);
  set_interactable(medicKitButton, true);
  allowInjection = true;
}

void GameplayController::ShowGoldNotice() {
  engine::Text* notice = _text.get();
  if (!notice) return;
  notice->entity().set_active(true);
  // Marks this showing as the latest, which makes the hide routines of earlier ones give up.
  ++noticeSerial_;
  start_routine(HideNoticeLater());
}

engine::Routine GameplayController::HideNoticeLater() {
  // Remembered before the wait. If notice 1 is followed by notice 2 while still up, the first
  // routine wakes holding 1, finds 2 and leaves the hiding to the second. The wait is in real
  // time, so a stopped clock does not hold it up.
  const int serial = noticeSerial_;
  co_await engine::wait_real_seconds(noticeSeconds);
  // A newer notice keeps its own full time on screen.
  if (serial != noticeSerial_) co_return;
  if (engine::Text* notice = _text.get()) notice->entity().set_active(false);
}

}  // namespace mission
