#include "agents/soldier_settings.hpp"

#include "agents/enemy_rules.hpp"

#include <algorithm>

namespace agents {

SoldierUniform SoldierUniform::of_environment(std::string_view environment) {
  SoldierUniform u;
  if (environment == "env2") {
    // Sand jacket and olive trousers and gear: warmer and stronger than the sand they stand on.
    u.jacket = {0.80f, 0.58f, 0.28f, 1.0f};
    u.trousers = {0.35f, 0.40f, 0.13f, 1.0f};
    u.gear = {0.27f, 0.30f, 0.11f, 1.0f};
    u.helmet = {0.40f, 0.44f, 0.16f, 1.0f};
  }
  return u;
}

SoldierSettings SoldierSettings::for_slot(int slot) { return with_difficulty(default_slot_difficulty(slot)); }

SoldierSettings SoldierSettings::with_difficulty(const core::SlotDifficulty& difficulty) {
  SoldierSettings s;
  s.difficulty = difficulty;
  s.bullet_damage = difficulty.round_damage;
  s.burst_max = std::max(1, difficulty.burst_max);
  s.burst_min = std::min(s.burst_min, s.burst_max);
  return s;
}

}  // namespace agents
