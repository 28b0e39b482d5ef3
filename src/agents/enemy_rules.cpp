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

core::SlotDifficulty default_slot_difficulty(int slot) {
  const float t = static_cast<float>(std::clamp(slot, 0, 19)) / 19.0f;
  core::SlotDifficulty d;
  d.reaction_time = 0.9f + (0.45f - 0.9f) * t;
  d.spread = 6.5f + (4.0f - 6.5f) * t;
  d.sight_range = 40.0f + (55.0f - 40.0f) * t;
  d.cover_use = 0.15f + (0.9f - 0.15f) * t;
  d.flank_chance = 0.6f * t;
  d.round_damage = 7.0f + (4.0f - 7.0f) * t;
  // The first slots teach: a warning before the first hits, an aim that never quite settles,
  // shorter bursts, rounds that lose their bite at range and soldiers who hear shots only nearby,
  // so that they come in ones and twos. It holds for the first five slots and is gone by slot 10.
  const float early = std::clamp((10.0f - static_cast<float>(std::clamp(slot, 0, 19))) / 6.0f, 0.0f, 1.0f);
  d.warning_chance = 0.85f * early;
  d.settled_share = 0.25f + 0.35f * early;
  d.falloff_start = 12.0f;
  d.falloff_end = 40.0f;
  d.falloff_floor = 1.0f - 0.6f * early;
  d.burst_max = 5 - static_cast<int>(std::lround(2.0f * early));
  d.hearing = 1.0f - 0.5f * early;
  // Nobody stands at his post for ever: from slot 3 on someone comes looking at once.
  d.search_after = slot <= 2 ? 40.0f - 5.0f * static_cast<float>(std::max(slot, 0)) : 1.0f;
  d.searchers = slot >= 10 ? 2 : 1;
  return d;
}

float settled_spread(float spread, float aim_seconds, float target_speed, float settled_share) {
  const float settle = std::clamp(aim_seconds / 3.0f, 0.0f, 1.0f);
  float s = spread * (1.0f - (1.0f - std::clamp(settled_share, 0.0f, 1.0f)) * settle);
  if (target_speed > 1.5f) s *= 1.5f;
  return std::max(0.0f, s);
}

DamageFalloff falloff_of(const core::SlotDifficulty& d) { return {d.falloff_start, d.falloff_end, d.falloff_floor}; }

float fallen_off_damage(float damage, float distance, const DamageFalloff& d) {
  if (d.floor >= 1.0f || distance <= d.start) return damage;
  if (distance >= d.end || d.end <= d.start) return damage * d.floor;
  const float t = (distance - d.start) / (d.end - d.start);
  return damage * (1.0f + (d.floor - 1.0f) * t);
}

glm::vec3 warning_point(const glm::vec3& muzzle, const glm::vec3& target, engine::Random& random) {
  glm::vec3 across = glm::cross(target - muzzle, glm::vec3(0.0f, 1.0f, 0.0f));
  if (glm::length(across) < 1e-4f) across = glm::vec3(1.0f, 0.0f, 0.0f);
  across = glm::normalize(across) * (random.value() < 0.5f ? -1.0f : 1.0f);
  return target + across * random.range(1.5f, 3.0f) + glm::vec3(0.0f, random.range(0.3f, 1.2f), 0.0f);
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
