#pragma once
// The weapons' templates: the pooled round, blood and impact decals, the thrown hand grenade and
// its explosion.
#include "engine/template.hpp"

namespace engine {
class Engine;
}
namespace kit {
class kv_ObjectPool;
}

namespace weapons {

/// Seconds between a grenade's throw and its explosion; metres of its blast.
inline constexpr int kGrenadeFuseSeconds = 3;
inline constexpr float kGrenadeBlastRadius = 8.0f;

/// The pooled "bullet": a short bright tracer with a trail.
engine::Template bullet_template();
/// "blood" and the surface decals "decal", "decalw", "decalc", "decalm", "decals", "decalwt".
engine::Template blood_template();
engine::Template decal_template(const char* name);
/// The hand grenade: a physics ball tagged "Projectile" with a countdown.
engine::Template grenade_template();
/// The grenade's explosion: a blast with particles, a flash and its sound.
engine::Template explosion_template();

/// Registers the round, the blood and the decals with a pool (a few of each made at once).
void register_effect_templates(kit::kv_ObjectPool& pool);
/// The scene's pool, made on first use with the weapons' effects already registered in it.
kit::kv_ObjectPool& effect_pool(engine::Engine& engine);

}  // namespace weapons
