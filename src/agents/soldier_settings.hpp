#pragma once
// Everything that makes one enemy soldier fight the way it does: the slot's difficulty, the body,
// the gun and the movement. The soldier template copies these into the soldier's components.
#include "core/level_layout.hpp"

#include <glm/glm.hpp>

#include <string>
#include <string_view>

namespace agents {

/// The colours a soldier wears: his side's uniform, in colours no surface of the level uses.
struct SoldierUniform {
  glm::vec4 jacket{0.10f, 0.19f, 0.52f, 1.0f};
  glm::vec4 trousers{0.42f, 0.44f, 0.47f, 1.0f};
  /// Vest and webbing.
  glm::vec4 gear{0.13f, 0.14f, 0.17f, 1.0f};
  glm::vec4 helmet{0.11f, 0.17f, 0.40f, 1.0f};

  /// The harbour's side wears navy and grey, the desert's sand and olive.
  static SoldierUniform of_environment(std::string_view environment);
};

struct SoldierSettings {
  std::string name = "Soldier";
  /// Reaction, aim cone, sight, cover use and flanking (the level's values for its slot).
  core::SlotDifficulty difficulty;

  // --- Body ---
  float health = 100.0f;
  float head_multiplier = 2.0f;
  /// His side's uniform (the harbour's unless the level says otherwise).
  SoldierUniform uniform;
  /// The outline's colour until the player's gun sets its own.
  glm::vec4 outline_color{0.725f, 0.0f, 0.0f, 1.0f};
  /// Seconds a body lies before it is removed (a timed respawner waits for that).
  float corpse_seconds = 10.0f;
  /// Give the soldier a floating health bar (needs the scene's health canvas).
  bool health_bar = true;

  // --- Senses ---
  float view_half_angle = 60.0f;
  /// Distance at which a soldier notices someone whatever way he faces.
  float close_sense = 3.5f;
  /// Seconds without a sight of the target before an alerted soldier gives up the hunt.
  float forget_seconds = 20.0f;

  // --- Movement ---
  float walk_speed = 2.0f;
  float run_speed = 4.5f;
  float turn_speed = 300.0f;  ///< degrees per second
  /// A soldier that sees the target within this range stops to shoot instead of running on.
  float engage_range = 25.0f;
  /// Pause at each point of a patrol route.
  float patrol_pause = 1.5f;

  // --- Gun ---
  /// The catalogue gun the soldier's rounds are reported as (a rifle).
  int weapon_id = 1;
  /// Damage of one round before the slot raises it (the slot's `round_damage`).
  float bullet_damage = 7.0f;
  float bullet_speed = 90.0f;
  float bullet_range = 150.0f;
  float shot_interval = 0.13f;
  int burst_min = 3;
  int burst_max = 5;
  float burst_pause_min = 0.45f;
  float burst_pause_max = 0.9f;
  int magazine = 24;
  float reload_seconds = 2.2f;

  /// The settings of a soldier at `slot` (difficulty from the slot, the rest as above).
  static SoldierSettings for_slot(int slot);
  /// The settings of a soldier with a level's difficulty values.
  static SoldierSettings with_difficulty(const core::SlotDifficulty& difficulty);
};

}  // namespace agents
