#include "agents/soldier_settings.hpp"

#include "agents/enemy_rules.hpp"

#include <algorithm>

namespace agents {

SoldierSettings SoldierSettings::for_slot(int slot) { return with_difficulty(default_slot_difficulty(slot)); }

SoldierSettings SoldierSettings::with_difficulty(const scenes::SlotDifficulty& difficulty) {
  SoldierSettings s;
  s.difficulty = difficulty;
  s.bullet_damage = difficulty.round_damage;
  s.burst_max = std::max(1, difficulty.burst_max);
  s.burst_min = std::min(s.burst_min, s.burst_max);
  return s;
}

}  // namespace agents
