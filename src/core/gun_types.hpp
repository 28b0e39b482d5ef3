#pragma once
// The small enumerations every weapon, round and receiver of damage shares.
#include <cstdint>
#include <string_view>

namespace weapons {

/// How a gun fires; the fire-mode switch rewrites it in the weapon table.
enum class GunType : std::int32_t {
  Shotgun = 0,
  Machinegun = 1,
  Sniper = 2,
  Pistol = 3,
  Burst = 4,
  Grenade = 5,
  Knife = 6,
};

/// What the reserve counts, one choice for the whole game.
enum class AmmunitionType : std::int32_t {
  Clips = 0,    ///< whole magazines: a reload yields a full magazine and costs one
  Bullets = 1,  ///< loose rounds: a reload moves only the missing rounds
};

/// Why damage was dealt (there is deliberately no value 2).
enum class DamageCause : std::int32_t {
  Player = 0,
  Bot = 1,
  Explosion = 3,
  FallDamage = 4,
  Self = 5,
  Map = 6,
  Fire = 7,
};

/// The first-person state reported to the player's network copy.
enum class PlayerFPState : std::int32_t {
  Idle = 0,
  Firing = 1,
  Reloading = 2,
  Aiming = 3,
  Running = 4,
  FireAiming = 9,
};

std::string_view to_string(GunType type);

}  // namespace weapons
