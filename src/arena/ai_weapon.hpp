#pragma once
// One gun a bot's body can carry: its name and gun-table identifier, magazine, pace and damage,
// the pooled round it fires, and the body's objects that show it (the gun, its muzzle, a flash)
// and its sounds.
#include "engine/audio/sound_clip.hpp"
#include "engine/object.hpp"
#include "core/kv_gun_info.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Entity;
class ParticleEmitter;
}  // namespace engine

namespace arena {

struct AIWeapon {
  std::string Name;
  /// The gun's entry in the kit's gun table.
  std::int32_t GunID = 0;
  /// Magazine size.
  std::int32_t Bullets = 30;
  /// Seconds between shots.
  float AttackRate = 3.0f;
  float Damage = 20.0f;
  /// The pooled round.
  std::string BulletName = "Bullet";
  engine::WeakRef<engine::Entity> WeaponObject;
  engine::WeakRef<engine::Entity> FirePoint;
  engine::WeakRef<engine::ParticleEmitter> MuzzleFlash;
  engine::SoundClipRef FireAudio;
  std::vector<engine::SoundClipRef> ReloadAudio;

  /// The kit's gun information for `GunID`.
  const weapons::kv_GunInfo& Info() const;
};

}  // namespace arena
