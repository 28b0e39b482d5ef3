#pragma once
// The local player: the object that walks the level, sees through the main camera, carries the
// guns and takes the enemies' hits.
//
//   Player            tag "Player", layer kit::kPlayerLayer; origin at the feet.
//     CapsuleMover (radius 0.35, height 1.8), SoundSource (footsteps), kv_PlayerController,
//     kv_PlayerDamage (health 100, spawn protection 2 s), HealthBar (linked to "health")
//     Head            eye height, pitch and head bob (moved by the controller)
//       MainCamera    tag "MainCamera": Camera (65 degrees), Listener, and the gun rig
//                     (weapons::build_gun_rig: the guns, the camera shaker, the scene's weapon HUD)
//
// The player's display (a small health readout) sits on the canvas tagged "HealthCanvas", which is
// built when the scene has none.
#include "engine/template.hpp"

#include <glm/glm.hpp>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace mission {

/// The player camera's default vertical field of view in degrees.
inline constexpr float kPlayerFieldOfView = 65.0f;
inline constexpr float kPlayerNearClip = 0.05f;
inline constexpr const char* kPlayerName = "Player";
inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kHeadName = "Head";
inline constexpr const char* kPlayerCameraName = "MainCamera";
inline constexpr const char* kPlayerHealthDisplayName = "PlayerHealth";

/// The player template that the player spawner copies (at its own position and rotation).
engine::Template player_template();
/// Creates the player at `position` (the feet) facing `yaw` degrees about +Y, hands it to the
/// mission controller when there is one, and answers the player object.
engine::Entity& build_player(engine::Engine& engine, glm::vec3 position, float yaw);

}  // namespace mission
