/*
 * Maps the store's list positions to catalogue records through one table indexed by full-view
 * position. Lookups from either list first fold the position into 0 to 10, and the reverse lookup
 * scans the same table. The sale rules test bare indexes, so reordering the table means changing
 * them too.
 */
#include "economy/store_positions.hpp"

#include <utility>

namespace economy {

using weapons::WeaponKind;

const std::array<StorePosition, kStoreWeaponCount>& store_positions() {
  static const std::array<StorePosition, kStoreWeaponCount> kPositions{{
      {{WeaponKind::Mini, 0}},
      {{WeaponKind::Rifle, 0}, 1, 8},
      {{WeaponKind::Rifle, 1}, 0, 2},
      {{WeaponKind::Mini, 1}, 2, 7},
      {{WeaponKind::ShotGun, 0}, 5, 3},
      {{WeaponKind::ShotGun, 1}, 6, 4, 1},
      {{WeaponKind::Sniper, 0}, 4, 5},
      {{WeaponKind::Sniper, 1}, 3, 6, 2},
      {{WeaponKind::Pistol, 0}},
      {{WeaponKind::Pistol, 1}, 7, 1},
      {{WeaponKind::Melee, 0}, 8, 0},
  }};
  return kPositions;
}

std::optional<int> weapon_position(int position) {
  if (position < 0 || position >= kStorePositionCount) return std::nullopt;
  return position % kStoreWeaponCount;
}

const weapons::Weapons* store_record(const weapons::WeaponAbstract& catalogue, int position) {
  const auto at = weapon_position(position);
  if (!at) return nullptr;
  return weapons::find_record(catalogue.weapons, store_positions()[static_cast<std::size_t>(*at)].ref);
}

weapons::Weapons* store_record(weapons::WeaponAbstract& catalogue, int position) {
  // as_const selects the const overload; without it this function would call itself forever.
  // Casting const away is allowed because the catalogue came in non-const.
  return const_cast<weapons::Weapons*>(store_record(std::as_const(catalogue), position));
}

std::optional<int> position_of(weapons::WeaponRef ref) {
  for (int p = 0; p < kStoreWeaponCount; ++p)
    if (store_positions()[static_cast<std::size_t>(p)].ref == ref) return p;
  return std::nullopt;
}

bool buyable_from_list(int position) {
  // 11 and 19 are rows 0 and 8 again; 15 is row 4, refused here though 4 itself passes.
  return position >= 0 && position < kStorePositionCount && position != 0 && position != 8 && position != 11 &&
         position != 15 && position != 19;
}

bool buyable_from_full_view(int position) {
  return position >= 0 && position < kStoreWeaponCount && position != 0 && position != 8;
}

}  // namespace economy
