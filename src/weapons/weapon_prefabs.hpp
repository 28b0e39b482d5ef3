#pragma once
// The weapons' templates: the pooled round, blood and impact decals, the thrown hand grenade and
// its explosion.
#include "engine/prefab.hpp"

namespace kit {
class kv_ObjectPool;
}

namespace weapons {

/// Seconds between a grenade's throw and its explosion; metres of its blast.
inline constexpr int kGrenadeFuseSeconds = 3;
inline constexpr float kGrenadeBlastRadius = 8.0f;

/// The pooled "bullet": a short bright tracer with a trail.
engine::Prefab bullet_prefab();
/// "blood" and the surface decals "decal", "decalw", "decalc", "decalm", "decals", "decalwt".
engine::Prefab blood_prefab();
engine::Prefab decal_prefab(const char* name);
/// The hand grenade: a physics ball tagged "Projectile" with a countdown.
engine::Prefab grenade_prefab();
/// The grenade's explosion: a blast with particles, a flash and its sound.
engine::Prefab explosion_prefab();

/// Registers the round, the blood and the decals with a pool (a few of each made at once).
void register_effect_templates(kit::kv_ObjectPool& pool);

}  // namespace weapons
