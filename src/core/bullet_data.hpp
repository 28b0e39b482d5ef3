#pragma once
// The description of one round, filled by the firing weapon and read by the bullet or projectile.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace weapons {

struct BulletData {
  std::string WeaponName;         ///< display name of the firing weapon
  float Damage = 0.0f;            ///< damage on a hit
  glm::vec3 Position{0.0f};       ///< the shooter's rig position: where a hit came from
  float ImpactForce = 0.0f;       ///< push given to a struck physics body
  float MaxSpread = 0.0f;         ///< the gun's current maximum spread
  float Spread = 0.0f;            ///< the gun's current spread
  float Speed = 0.0f;             ///< flight speed
  float LifeTime = 0.0f;          ///< the gun's Range (bots pass 10); bullets do not use it
  std::int32_t WeaponID = 0;      ///< GunID of the firing weapon
  bool isNetwork = false;         ///< a remote copy: shows the shot, deals no damage
};

}  // namespace weapons
