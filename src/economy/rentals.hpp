#pragma once
// The two shotgun rentals of the daily bonus: the first shotgun lent for an hour from the day-3
// claim, the second for three hours from the day-7 claim, unless the player buys the gun with gold.
//
// Each rental keeps its own keys: "TimeToAdd" + seconds (1 once started), "RewardTime" + seconds
// (1 ran out, 2 taken back) and its own start and end ("RentalStart" + seconds, "RentalEnd" +
// seconds). A rental runs against the wall clock from its claim, whatever screen is open, and is
// checked wherever the catalogue is read for the loadout (the store, the briefing, the gun manager)
// and when the menu starts. A clock set back before a rental's start ends it.
#include "core/saved_keys.hpp"
#include "engine/wall_clock.hpp"
#include "core/weapon_abstract.hpp"
#include "core/weapon_catalogue.hpp"

#include <array>
#include <optional>
#include <vector>

namespace engine {
class Engine;
class Prefs;
}  // namespace engine

namespace economy {

struct Rental {
  int duration;           ///< seconds; also the number in its keys
  weapons::WeaponRef ref; ///< the lent record
  int day;                ///< the daily-bonus day that lends it
  int position;           ///< its store position (0 to 10)
  core::keys::IntKey bought;  ///< "ShotWeapon0" / "ShotWeapon1": bought for good with gold
};

const std::array<Rental, 2>& rentals();
/// The rental the daily-bonus day lends, or null.
const Rental* rental_for_day(int day);
/// The rental of a store position (0 to 21), or null.
const Rental* rental_at(int position);

enum class RentalState {
  None,       ///< not lent yet
  Bought,     ///< bought with gold: no rental any more
  Running,    ///< lent and not over
  RanOut,     ///< over; the catalogue still has to take the gun back
  TakenBack,  ///< over and taken back
};

RentalState rental_state(const engine::Prefs& prefs, const Rental& rental);

/// Writes the start of `rental` at `now` (call it inside the claim's transaction).
void start_rental(engine::Prefs& prefs, const Rental& rental, engine::WallSeconds now);
/// Seconds left of a running rental at `now` (0 or less: over; a clock set back before its start
/// answers 0); nothing when the rental is not running.
std::optional<double> rental_remaining(const engine::Prefs& prefs, const Rental& rental, engine::WallSeconds now);
/// "h:mm:ss" of whole seconds left (negative counts as 0).
std::string format_remaining(double seconds);

/// Brings a catalogue in line with the rentals and daily rewards at `now`: a rental that is over
/// is taken back (list price, not owned, not equipped, the group's owned default equipped in its
/// place); a running rental and the day-6 knife are owned (a grant lost to a failed save is given
/// again). Answers which rentals were taken back and whether the catalogue changed.
struct Settlement {
  bool catalogue_changed = false;
  std::vector<const Rental*> taken_back;
  /// Running rentals found without their own start and end (from an older version): started now.
  std::vector<const Rental*> started;
};
Settlement settle_catalogue(weapons::WeaponAbstract& catalogue, const engine::Prefs& prefs, engine::WallSeconds now);

/// Settles an already loaded catalogue and makes it durable: the catalogue is saved first, then
/// the rentals' keys in one transaction (a failed save leaves the keys saying "ran out", so the
/// next reading takes the gun back again). Answers whether anything changed.
bool settle_rentals(engine::Engine& engine, weapons::WeaponAbstract& catalogue);
/// Loads the catalogue and settles it. Throws what loading the catalogue throws.
weapons::WeaponAbstract load_settled_catalogue(engine::Engine& engine);

/// Equips the first owned record of `group` (in the briefing's order) other than `except`; false
/// when the group has none, which leaves it empty.
bool equip_owned_default(weapons::WeaponsType& weapons, weapons::LoadoutGroup group, weapons::WeaponRef except);

}  // namespace economy
