#pragma once
// An enemy's health. Hits arrive from its hit boxes (already multiplied) or as the message
// "Damage" with the damage as a number. When the health runs out the enemy dies, once: ragdoll on,
// the mission counts the kill, the enemy's health bar empties, its behaviour stops and it plays its
// death ("PlayDeathAnimation"); the body is removed `corpseSeconds` later.
#include "engine/component.hpp"
#include "kit/remote_field_source.hpp"

#include <glm/glm.hpp>

namespace agents {

class EnemyAgentHealth : public engine::Component, public kit::RemoteFieldSource {
 public:
  /// Speed (m/s) at which the killing hit pushes the body parts away.
  static constexpr float kDeathPush = 2.0f;

  explicit EnemyAgentHealth(float health = 100.0f);

  /// Current health (exposed as "Health" for the health bar) and the full health.
  float Health = 100.0f;
  float maxHealth = 100.0f;
  /// Seconds the body stays after death (0 or less: it stays for good).
  float corpseSeconds = 10.0f;

  bool IsDead() const { return dead_; }
  /// Lowers the health by `damage` (ignored once dead, and for damage that is not a positive
  /// number); `from_position` is where the hit came from (the agent turns to it, the body falls
  /// away from it).
  void ApplyDamage(float damage, const glm::vec3& from_position = glm::vec3(0.0f), int gun_id = -1);

 private:
  void Die(const glm::vec3& from_position);

  bool dead_ = false;
};

}  // namespace agents
