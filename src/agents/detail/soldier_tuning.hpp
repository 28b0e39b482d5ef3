#pragma once
// Tuning and small geometry shared by the files that make up the soldier.
#include "engine/entity.hpp"
#include "kit/kv_player_damage.hpp"

#include <glm/glm.hpp>

#include <cmath>

namespace agents::detail {

inline const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kGravity = 9.81f;
/// Seconds between two looks of a calm soldier (an alerted one looks every frame).
constexpr double kCalmLookInterval = 0.2;
/// A soldier who heard a shot or a squad mate ignores noises for this long once he has seen the
/// target himself, so his own fight is not pulled about by every shot.
constexpr double kSightOverridesNoise = 1.5;
/// A player who has never fought back (no shot of his heard, no hit taken) and has stood still
/// (slower than this, metres per second) for this long (seconds) is walked in on.
constexpr float kStillSpeed = 0.5f;
constexpr double kStillSeconds = 2.0;
/// A soldier in a fight with such a player walks in after this long, to this distance (metres).
constexpr double kUnopposedSeconds = 2.0;
constexpr float kCloseIn = 8.0f;
/// A soldier whose barrel has not cleared the cover in front of the player for this long (seconds)
/// walks in, to this distance (metres).
constexpr double kBlockedSeconds = 3.0;
constexpr float kBlockedCloseIn = 2.0f;
/// Walking in on the player, he runs while farther than this (metres).
constexpr float kRunInDistance = 20.0f;

inline float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

inline float yaw_of(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

inline float wrap_degrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

inline bool is_dead(const engine::Entity& target) {
  const auto* damage = target.find<kit::kv_PlayerDamage>();
  return damage && damage->isDead();
}

}  // namespace agents::detail
