/*
 * Decides from saved keys and the wall clock whether the lent shotguns are still the player's, and
 * brings the weapon catalogue in line. load_settled_catalogue loads a catalogue and hands it to
 * settle_rentals, which has settle_catalogue correct it in memory and report the changes, then
 * saves the catalogue and writes the keys. The file and the keys are written separately, so the
 * catalogue goes first and the keys record how that went. settle_catalogue itself only reads the
 * preferences.
 */
#include "economy/rentals.hpp"

#include "core/game_services.hpp"
#include "economy/price_table.hpp"
#include "economy/store_positions.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

#include <array>
#include <cmath>
#include <exception>
#include <vector>

#include <fmt/format.h>

namespace economy {
namespace {

namespace keys = core::keys;
using weapons::LoadoutGroup;
using weapons::WeaponKind;
using weapons::WeaponRef;

// Values of RewardTime. settle_rentals writes kRanOut when the catalogue save failed and the gun
// must be taken back again, kTakenBack when the save went through.
constexpr int kRanOut = 1;
constexpr int kTakenBack = 2;
// The day whose reward is the knife, kept for good.
constexpr int kKnifeDay = 6;
constexpr WeaponRef kKnife{WeaponKind::Melee, 0};

std::optional<engine::WallSeconds> read_moment(const engine::Prefs& prefs, const keys::ComputedKey<std::string>& key) {
  if (!key.exists(prefs)) return std::nullopt;
  const std::string text = key.read(prefs);
  auto moment = engine::parse_wall_moment(text);
  if (!moment) engine::log::error("rentals: \"{}\" holds \"{}\", which is no moment; the rental counts as over", key.name(), text);
  return moment;
}

// A rental from an older version that never got its own start and end: it starts now.
bool needs_start(const engine::Prefs& prefs, const Rental& r) {
  if (r.bought.is_set(prefs)) return false;
  const int reward = keys::RewardTime(r.duration).read(prefs);
  // After a take-back TimeToAdd is still 1 and RentalEnd is gone, which the next test would read
  // as a rental to start; this check stops that.
  if (reward == kRanOut || reward == kTakenBack) return false;
  if (keys::TimeToAdd(r.duration).is_set(prefs)) return !keys::RentalEnd(r.duration).exists(prefs);
  return keys::kLastClaim.read(prefs) >= r.day;
}

bool over_at(const engine::Prefs& prefs, const Rental& r, engine::WallSeconds now) {
  const auto left = rental_remaining(prefs, r, now);
  return left && *left <= 0.0;
}

// Briefing order of each loadout group: the order an owned default is looked for in.
std::vector<WeaponRef> briefing_order(LoadoutGroup group) {
  switch (group) {
    case LoadoutGroup::Primary:
      return {{WeaponKind::Mini, 0}, {WeaponKind::Rifle, 0}, {WeaponKind::Rifle, 1}, {WeaponKind::Mini, 1}};
    case LoadoutGroup::Secondary:
      return {{WeaponKind::ShotGun, 0}, {WeaponKind::Sniper, 0}, {WeaponKind::ShotGun, 1}, {WeaponKind::Sniper, 1}};
    case LoadoutGroup::Support:
      return {{WeaponKind::Pistol, 0}, {WeaponKind::Pistol, 1}, {WeaponKind::Melee, 0}};
  }
  return {};
}

}  // namespace

// The duration is part of the saved key names: changing 3600 would leave the keys of existing
// rentals unread.
const std::array<Rental, 2>& rentals() {
  static const std::array<Rental, 2> kRentals{{
      {3600, {WeaponKind::ShotGun, 0}, 3, 4, keys::kShotWeapon0},
      {10800, {WeaponKind::ShotGun, 1}, 7, 5, keys::kShotWeapon1},
  }};
  return kRentals;
}

const Rental* rental_for_day(int day) {
  for (const Rental& r : rentals())
    if (r.day == day) return &r;
  return nullptr;
}

const Rental* rental_at(int position) {
  const auto at = weapon_position(position);
  if (!at) return nullptr;
  for (const Rental& r : rentals())
    if (r.position == *at) return &r;
  return nullptr;
}

// The order of the tests matters: a purchase outranks everything, and TimeToAdd stays 1 after a
// rental ends, so RewardTime has to be looked at before it.
RentalState rental_state(const engine::Prefs& prefs, const Rental& r) {
  if (r.bought.is_set(prefs)) return RentalState::Bought;
  const int reward = keys::RewardTime(r.duration).read(prefs);
  if (reward == kTakenBack) return RentalState::TakenBack;
  if (reward == kRanOut) return RentalState::RanOut;
  if (keys::TimeToAdd(r.duration).is_set(prefs)) return RentalState::Running;
  return RentalState::None;
}

void start_rental(engine::Prefs& prefs, const Rental& r, engine::WallSeconds now) {
  // Rounding down keeps the start from lying ahead of now, which rental_remaining would take for a
  // clock set back. With now at 1000.7, the one-hour rental runs from 1000 to 4600.
  const engine::WallSeconds start = std::floor(now);
  keys::TimeToAdd(r.duration).write(prefs, 1);
  keys::RewardTime(r.duration).write(prefs, 0);
  keys::RentalStart(r.duration).write(prefs, engine::format_utc_moment(start));
  keys::RentalEnd(r.duration).write(prefs, engine::format_utc_moment(start + r.duration));
}

std::optional<double> rental_remaining(const engine::Prefs& prefs, const Rental& r, engine::WallSeconds now) {
  if (rental_state(prefs, r) != RentalState::Running) return std::nullopt;
  const auto end = read_moment(prefs, keys::RentalEnd(r.duration));
  // An end that is missing or unreadable counts as over rather than endless.
  if (!end) return 0.0;
  const auto start = read_moment(prefs, keys::RentalStart(r.duration));
  if (!start || now < *start) return 0.0;
  return *end - now;
}

std::string format_remaining(double seconds) {
  // Rounds down and clamps: 3725.9 becomes 3725, shown as 1:02:05, and -4 is shown as 0:00:00.
  const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
  return fmt::format("{}:{:02}:{:02}", whole / 3600, (whole / 60) % 60, whole % 60);
}

bool equip_owned_default(weapons::WeaponsType& w, LoadoutGroup group, WeaponRef except) {
  for (const WeaponRef& ref : briefing_order(group)) {
    // When the first shotgun is the exception, the search goes on to sniper 0, shotgun 1 and
    // sniper 1, and equips the first one owned.
    if (ref == except) continue;
    const weapons::Weapons* record = weapons::find_record(w, ref);
    if (record && record->buy) return weapons::equip_in_group(w, ref);
  }
  return false;
}

Settlement settle_catalogue(weapons::WeaponAbstract& catalogue, const engine::Prefs& prefs, engine::WallSeconds now) {
  Settlement s;
  weapons::WeaponsType& w = catalogue.weapons;
  for (const Rental& r : rentals()) {
    weapons::Weapons* record = weapons::find_record(w, r.ref);
    if (!record) continue;
    // Checked before the state: a rental with TimeToAdd set but no end reads as Running with 0
    // seconds left, so the branch below would take the gun back instead of starting its time.
    if (needs_start(prefs, r)) {
      s.started.push_back(&r);
      if (!record->buy) {
        record->buy = true;
        record->price = 0;
        s.catalogue_changed = true;
      }
      continue;
    }
    const RentalState state = rental_state(prefs, r);
    if (state == RentalState::RanOut || (state == RentalState::Running && over_at(prefs, r, now))) {
      // Lending set the price to 0, so the list price must come back, or the store would refuse to
      // sell the gun.
      record->price = list_price(r.position);
      record->buy = false;
      if (record->equiped) {
        record->equiped = false;
        // Nothing equipped would hand the player the same shotgun again as the spare secondary.
        equip_owned_default(w, weapons::loadout_group(r.ref.kind), r.ref);
      }
      s.catalogue_changed = true;
      s.taken_back.push_back(&r);
    } else if (state == RentalState::Running && !record->buy) {
      record->buy = true;
      record->price = 0;
      s.catalogue_changed = true;
    }
  }
  if (keys::kLastClaim.read(prefs) >= kKnifeDay) {
    if (weapons::Weapons* knife = weapons::find_record(w, kKnife); knife && !knife->buy) {
      knife->buy = true;
      knife->price = 0;
      s.catalogue_changed = true;
    }
  }
  return s;
}

bool settle_rentals(engine::Engine& engine, weapons::WeaponAbstract& catalogue) {
  engine::Prefs& prefs = engine.prefs();
  const engine::WallSeconds now = engine.wall_clock().now();
  const Settlement s = settle_catalogue(catalogue, prefs, now);
  // A started rental whose gun is already owned leaves the catalogue unchanged but still needs its
  // keys written.
  if (!s.catalogue_changed && s.started.empty()) return false;
  bool saved = true;
  if (s.catalogue_changed) {
    try {
      weapons::save_weapon_catalogue(core::GameServices::of(engine).data_files(), catalogue);
    } catch (const std::exception& e) {
      engine::log::error("rentals: the weapon catalogue could not be saved: {}", e.what());
      saved = false;
    }
  }
  try {
    prefs.transaction([&] {
      // Started even when the save failed: the next settling finds the rental Running with the gun
      // not owned and grants it again.
      for (const Rental* r : s.started) start_rental(prefs, *r, now);
      for (const Rental* r : s.taken_back) {
        keys::RewardTime(r->duration).write(prefs, saved ? kTakenBack : kRanOut);
        if (!saved) continue;
        keys::RentalStart(r->duration).remove(prefs);
        keys::RentalEnd(r->duration).remove(prefs);
        keys::kWeaponNextTime.remove(prefs);
        keys::kWeaponLastTime.remove(prefs);
      }
    });
  } catch (const std::exception& e) {
    // The catalogue is already right; the next reading settles the keys again.
    engine::log::error("rentals: the rental keys could not be written: {}", e.what());
    return true;
  }
  for (const Rental* r : s.taken_back)
    engine::log::info("rentals: the {}-second rental is over; the gun is back on sale", r->duration);
  return true;
}

weapons::WeaponAbstract load_settled_catalogue(engine::Engine& engine) {
  weapons::WeaponAbstract catalogue = weapons::load_weapon_catalogue(
      core::GameServices::of(engine).data_files(), engine.prefs(), engine.resources());
  // The result is ignored because the catalogue is settled in memory whether or not the save
  // succeeded.
  settle_rentals(engine, catalogue);
  return catalogue;
}

}  // namespace economy
