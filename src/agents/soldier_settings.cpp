#include "agents/soldier_settings.hpp"

#include "agents/enemy_rules.hpp"

namespace agents {

SoldierSettings SoldierSettings::for_slot(int slot) { return with_difficulty(default_slot_difficulty(slot)); }

SoldierSettings SoldierSettings::with_difficulty(const scenes::SlotDifficulty& difficulty) {
  SoldierSettings s;
  s.difficulty = difficulty;
  s.bullet_damage = difficulty.round_damage;
  return s;
}

}  // namespace agents
