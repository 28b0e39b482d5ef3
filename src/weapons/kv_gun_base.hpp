#pragma once
// What every weapon of the player's rig has, whatever it fires: its table entry and magazine.
#include "engine/component.hpp"
#include "core/kv_gun_info.hpp"

#include <cstdint>

namespace weapons {

class kv_GunBase : public engine::Component {
 public:
  /// The weapon-table entry, set by Setup.
  kv_GunInfo Info;
  /// Index into the weapon table, key of the gun set and `id` of the catalogue.
  std::int32_t GunID = 0;
  /// Rounds in the magazine (grenades in hand for the grenade).
  std::int32_t bulletsLeft = 0;
  /// Aiming down the sights.
  bool isAimed = false;
  /// Firing this frame.
  bool isFiring = false;
};

}  // namespace weapons
