#include "agents/enemy_rules.hpp"

#include "core/saved_keys.hpp"
#include "engine/prefs.hpp"
#include "engine/random.hpp"

#include <algorithm>
#include <cmath>

namespace agents {

int enemy_level_slot(const engine::Prefs& prefs) {
  const int current = core::keys::kCurrentLevel.read(prefs);
  return current >= 20 ? core::keys::kLevelIndex.read(prefs) : current;
}

float raised_enemy_damage(float base_damage, int slot) { return base_damage + static_cast<float>(slot) / 50.5f; }

scenes::SlotDifficulty default_slot_difficulty(int slot) {
  const float t = static_cast<float>(std::clamp(slot, 0, 19)) / 19.0f;
  scenes::SlotDifficulty d;
  d.reaction_time = 0.9f + (0.45f - 0.9f) * t;
  d.spread = 6.5f + (4.0f - 6.5f) * t;
  d.sight_range = 40.0f + (55.0f - 40.0f) * t;
  d.cover_use = 0.15f + (0.9f - 0.15f) * t;
  d.flank_chance = 0.6f * t;
  d.round_damage = 7.0f + (4.0f - 7.0f) * t;
  return d;
}

float settled_spread(float spread, float aim_seconds, float target_speed) {
  const float settle = std::clamp(aim_seconds / 3.0f, 0.0f, 1.0f);
  float s = spread * (1.0f - 0.75f * settle);
  if (target_speed > 1.5f) s *= 1.5f;
  return std::max(0.0f, s);
}

glm::vec3 spread_direction(const glm::vec3& direction, float half_angle_degrees, engine::Random& random) {
  const float len = glm::length(direction);
  if (len < 1e-6f) return direction;
  const glm::vec3 d = direction / len;
  const glm::vec3 helper = std::abs(d.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 right = glm::normalize(glm::cross(helper, d));
  const glm::vec3 up = glm::cross(d, right);
  const glm::vec2 offset = random.inside_unit_circle() * std::tan(glm::radians(std::clamp(half_angle_degrees, 0.0f, 80.0f)));
  return glm::normalize(d + right * offset.x + up * offset.y);
}

}  // namespace agents
