/*
 * Keeps two rental countdowns on four text tiles, where slot 0 fills tiles 0 and 2 and slot 1
 * fills tiles 1 and 3. Enabling sets the badges and draws the first text; after that, each frame
 * goes through show(), which either writes the caption or hands an expired rental to ResetTime().
 * Remaining time is worked out anew from the prefs and the wall clock, so nothing is counted down
 * here.
 */
#include "economy/weapon_timer.hpp"

#include "core/saved_keys.hpp"
#include "economy/rentals.hpp"
#include "economy/store_manager.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

#include <exception>

namespace economy {
namespace {

namespace keys = core::keys;

// Runs from on_frame(), so the text is assigned only when it differs; a dead reference is skipped.
void set_text(const engine::WeakRef<engine::Text>& text, const std::string& value) {
  if (engine::Text* t = text.get(); t && t->text != value) t->text = value;
}

void set_active(const engine::WeakRef<engine::Entity>& object, bool active) {
  if (engine::Entity* o = object.get(); o && o->active() != active) o->set_active(active);
}

}  // namespace

void WeaponTimer::on_enabled() {
  const engine::Prefs& prefs = engine().prefs();
  const int last_claim = keys::kLastClaim.read(prefs);
  for (int slot = 0; slot < 2; ++slot) {
    const Rental& rental = rentals()[static_cast<std::size_t>(slot)];
    // The badge says the gun is still to come from the daily bonus.
    const bool coming = rental_state(prefs, rental) == RentalState::None && last_claim < rental.day;
    set_active(dailyRewardButtons[static_cast<std::size_t>(slot)], coming);
    set_active(dailyRewardButtons[static_cast<std::size_t>(slot + 2)], coming);
    show(rental, slot);
  }
}

void WeaponTimer::on_frame() {
  for (int slot = 0; slot < 2; ++slot) show(rentals()[static_cast<std::size_t>(slot)], slot);
}

void WeaponTimer::show(const Rental& rental, int slot) {
  const engine::WallSeconds now = engine().wall_clock().now();
  const auto left = rental_remaining(engine().prefs(), rental, now);
  const auto i = static_cast<std::size_t>(slot);
  if (!left) {
    set_text(timeTexts[i], "");
    set_text(timeTexts[i + 2], "");
    return;
  }
  duration = rental.duration;
  t = *left;
  // With now 10000, t 600 and duration 3600, nextTime is 10600 and lastTime 7000.
  nextTime = now + t;
  lastTime = nextTime - duration;
  // Exactly zero already counts as over. ResetTime() clears the texts, so no caption may be
  // written after it.
  if (t <= 0.0) {
    ResetTime(rental);
    return;
  }
  const std::string text = kCaption + format_remaining(t);
  set_text(timeTexts[i], text);
  set_text(timeTexts[i + 2], text);
}

void WeaponTimer::ResetTime(const Rental& rental) {
  engine::Prefs& prefs = engine().prefs();
  // Written before the store or the catalogue is asked to act on the ended rental.
  keys::RewardTime(rental.duration).write(prefs, 1);
  const std::size_t i = rental.position == 4 ? 0 : 1;
  set_text(timeTexts[i], "");
  set_text(timeTexts[i + 2], "");
  if (StoreManager* store = _storeManager.get(); store && store->is_live()) {
    store->Refresh();
  } else {
    // No store to take the gun back: the catalogue is settled here.
    try {
      (void)load_settled_catalogue(engine());
    } catch (const std::exception& e) {
      engine::log::error("rentals: the weapon catalogue could not be read: {}", e.what());
    }
  }
}

}  // namespace economy
