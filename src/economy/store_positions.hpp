#pragma once
// Where each weapon of the catalogue sits in the store. The store shows the eleven weapons twice:
// in the all-weapons list (positions 0 to 10) and in the category lists (11 to 21, where p + 11
// shows the same weapon as p). The full view of a weapon uses positions 0 to 10.
#include "core/weapon_catalogue.hpp"
#include "core/weapon_abstract.hpp"

#include <array>
#include <optional>

namespace economy {

inline constexpr int kStoreWeaponCount = 11;
/// Both lists together.
inline constexpr int kStorePositionCount = 2 * kStoreWeaponCount;
/// Tiles in each featured carousel.
inline constexpr int kFeaturedTileCount = 9;

struct StorePosition {
  weapons::WeaponRef ref;
  /// Its large and small featured tiles (-1: none).
  int largeFeatured = -1;
  int smallFeatured = -1;
  /// The weapon-offer tile that advertises it (1 or 2; 0: none).
  int offer = 0;
};

/// The eleven weapons by full-view position 0 to 10.
const std::array<StorePosition, kStoreWeaponCount>& store_positions();

/// The full-view position (0 to 10) of a list position (0 to 21); nothing outside that range.
std::optional<int> weapon_position(int position);
/// The record a list position shows, or null when the position is out of range or the catalogue
/// lacks the record.
weapons::Weapons* store_record(weapons::WeaponAbstract& catalogue, int position);
const weapons::Weapons* store_record(const weapons::WeaponAbstract& catalogue, int position);
/// The full-view position of a catalogue record, when the store shows it.
std::optional<int> position_of(weapons::WeaponRef ref);

/// Whether the buy button at a list position buys: the first minigun and the first pistol ship
/// owned and are never sold, and the first shotgun is sold from the all-weapons list only.
bool buyable_from_list(int position);
/// Whether the purchase button of the full view buys the weapon at full-view position `position`.
bool buyable_from_full_view(int position);

}  // namespace economy
