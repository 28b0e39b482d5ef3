#pragma once
// The game's physics layers, in one place. Layers 0 to 7 follow the engine (0 default: level
// geometry and props; 2 ignore-ray cast); the game's own start at 8.
#include "engine/physics/layers.hpp"

namespace kit {

/// Level geometry, props and cover.
inline constexpr int kDefaultLayer = 0;
/// The local player's capsule (bots' rounds strike it; the player's own rays start inside it).
inline constexpr int kPlayerLayer = 8;
/// Enemy hit boxes (tag "HitBox") and bot colliders (tag "AI").
inline constexpr int kHitBoxLayer = 9;
/// Enemies' movement capsules: rounds and aim rays pass through them to the hit boxes inside.
inline constexpr int kEnemyMoverLayer = 10;
/// Gun pickups' solid bodies: they rest on the level and the player walks through them.
inline constexpr int kPickupLayer = 11;
/// Thrown projectiles (tag "Projectile").
inline constexpr int kProjectileLayer = 12;
/// The creature-pod sensor.
inline constexpr int kCreaturePodSensorLayer = 13;
/// The first-person gun models (no colliders; drawn by the weapon camera).
inline constexpr int kGunRigLayer = 14;
/// Pooled effects: bullets, decals, blood.
inline constexpr int kEffectLayer = 15;
/// Triggers the player walks into (a pickup's reach).
inline constexpr int kPickupTriggerLayer = 16;
/// The menus' 3-D previews (the store's turning guns), drawn by their own cameras only.
inline constexpr int kMenuPreviewLayer = 17;

/// What the player's rounds and aim rays can strike: everything solid but the layers above that
/// only sense or show.
inline constexpr engine::LayerMask kBulletHittableLayers =
    engine::kDefaultRayLayers & ~(engine::layer_bit(kEnemyMoverLayer) | engine::layer_bit(kPickupLayer) |
                                      engine::layer_bit(kCreaturePodSensorLayer) | engine::layer_bit(kGunRigLayer) |
                                      engine::layer_bit(kEffectLayer) | engine::layer_bit(kPickupTriggerLayer));
/// The crosshair's ray (one shot's aim, the highlight, the auto-fire sensor) sees what rounds see.
inline constexpr engine::LayerMask kAimRayLayers = kBulletHittableLayers;

}  // namespace kit
