#pragma once
// One entry of the kit's weapon table, looked up by a gun's identifier when the gun is set up.
#include "engine/template.hpp"
#include "core/gun_types.hpp"

#include <cstdint>
#include <string>

namespace weapons {

struct kv_GunInfo {
  std::string Name;                       ///< display name, sent with every round
  GunType Type = GunType::Machinegun;     ///< firing behaviour; the fire-mode switch rewrites it
  std::int32_t Damage = 0;                ///< one round, pellet, projectile or knife strike
  float FireRate = 0.1f;                  ///< seconds between shots (between bursts for Burst)
  float ReloadTime = 2.5f;                ///< seconds of a reload (per shell for round-by-round reloads)
  std::int32_t Range = 0;                 ///< knife reach; copied into every round's LifeTime
  std::int32_t Accuracy = 0;              ///< not read by the gun
  float Weight = 0.0f;                    ///< not read by the gun
  std::int32_t Price = 0;                 ///< not read by the gun
  engine::Template PickUpPrefab;            ///< the gun's pickup object; not read by the gun
  std::string GunIcon;                    ///< sprite name of the gun's icon
};

}  // namespace weapons
