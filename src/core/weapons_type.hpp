#pragma once
// The weapon catalogue's records grouped by kind, each group in its stored order (the store and
// the daily bonus address records by their position within a group).
#include "core/weapons.hpp"

#include <vector>

namespace weapons {

struct WeaponsType {
  std::vector<Weapons> meleeWeapons;   ///< <Melee> elements
  std::vector<Weapons> pistolWeapons;  ///< <Pistol> elements
  std::vector<Weapons> rifleWeapons;   ///< <Rifle> elements
  std::vector<Weapons> miniWeapons;    ///< <Mini> elements
  std::vector<Weapons> shotWeapons;    ///< <ShotGun> elements
  std::vector<Weapons> sniperWeapons;  ///< <Sniper> elements

  bool operator==(const WeaponsType&) const = default;
};

}  // namespace weapons
