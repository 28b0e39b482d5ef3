#pragma once
// The enemy soldiers' combat rules as plain functions, so that the agents, the bullets, the level
// set-up and the tests all compute them the same way.
#include "core/level_layout.hpp"

#include <glm/glm.hpp>

namespace engine {
class Prefs;
class Random;
}  // namespace engine

namespace agents {

/// The level slot an enemy fights at: "currentLevel", or "LevelIndex" once "currentLevel" is 20 or more.
int enemy_level_slot(const engine::Prefs& prefs);

/// A bullet's damage raised by the slot: base + slot / 50.5.
float raised_enemy_damage(float base_damage, int slot);

/// How hard the soldiers of `slot` fight when the level gives no values: slot 0 reacts in 0.9 s
/// with a wide cone and rarely holds cover; slot 19 reacts in 0.45 s, aims tighter, holds cover
/// and flanks. Slots outside 0 to 19 are clamped.
core::SlotDifficulty default_slot_difficulty(int slot);

/// The aim cone's half-angle (degrees) after aiming `aim_seconds` at the target: the cone settles
/// to `settled_share` of `spread` over three seconds, and a target moving faster than a walk widens
/// it half again.
float settled_spread(float spread, float aim_seconds, float target_speed, float settled_share = 0.25f);

/// How a round's damage falls with the distance it flew (metres): full up to `start`, `floor` of
/// it from `end` on, in a straight line between. A floor of 1 never falls.
struct DamageFalloff {
  float start = 15.0f;
  float end = 45.0f;
  float floor = 1.0f;
};
DamageFalloff falloff_of(const core::SlotDifficulty& difficulty);
float fallen_off_damage(float damage, float distance, const DamageFalloff& falloff);

/// Where a warning round goes: beside and above the target's body `target`, seen from `muzzle`,
/// far enough out (a metre and a half to three) that it cannot strike him.
glm::vec3 warning_point(const glm::vec3& muzzle, const glm::vec3& target, engine::Random& random);

/// A direction within `half_angle_degrees` of `direction` (unit length in, unit length out), drawn
/// uniformly over the cone's cross-section.
glm::vec3 spread_direction(const glm::vec3& direction, float half_angle_degrees, engine::Random& random);

}  // namespace agents
