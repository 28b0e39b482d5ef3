#pragma once
// Turns a level layout into scene objects:
//
//   env1                      root, inactive until the mission chooses it; LevelEnvironment
//     Geometry/<piece>        collider + mesh view, tag = surface ("Concrete"...); stairs
//                             and cranes have one child per step or part
//     Props/<prop>            crates, barrels, cranes, lamps (with their lights)
//     Lights/Sun              the sun (directional)
//     Lights/Lamps/...        the lamps' point lights (a scenery switch can turn them off)
//     Boundary/<side>         invisible walls on the ignore-ray cast layer (bullets pass)
//     Spawns/PlayerSpawn <n>  the player start of slot n (inactive)
//     Spawns/EnemySpawn <n>   the enemy group of slot n (inactive), holding
//       Soldier <k>             a soldier's spawn point and facing, with either
//         Route/Point <j>       its patrol route, or
//         KeyPoint              its guard point
//       Wave <w>/Soldier <k>    soldiers that come after kills (inactive)
//
// The mission scene attaches its spawner components through the hooks; the same data stays
// readable as plain structs through LevelEnvironment::layout().
#include "core/level_layout.hpp"
#include "core/level_table.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace scenes {

class LevelEnvironment;

/// The spawn objects of one slot (all null for the slots of the other level).
struct SlotObjects {
  engine::Entity* player_spawn = nullptr;
  engine::Entity* enemy_spawn = nullptr;
  std::vector<engine::Entity*> soldiers;  ///< the group's soldiers, in file order
  std::vector<engine::Entity*> waves;     ///< one inactive object per wave
};

struct BuiltLevel {
  engine::Entity* root = nullptr;  ///< null when the level could not be loaded
  LevelEnvironment* environment = nullptr;
  std::array<SlotObjects, core::kCampaignSlotCount> slots{};
};

/// Called while the spawn objects are made, so that the mission scene can put its spawners on them.
struct LevelBuildHooks {
  std::function<void(engine::Entity& point, const core::SlotSpawns& slot)> on_player_start;
  /// For the group's soldiers and the waves' soldiers alike (`wave` null for the group).
  std::function<void(engine::Entity& point, const core::SoldierSpawn& soldier, const core::SlotSpawns& slot,
                     const core::EnemyWave* wave)>
      on_soldier;
  std::function<void(engine::Entity& wave_object, const core::EnemyWave& wave, const core::SlotSpawns& slot)> on_wave;
};

/// Builds `layout` into the engine's active scene (or the batch being built) under a new root
/// named after the level, which is left inactive.
BuiltLevel build_level(engine::Engine& engine, std::shared_ptr<const core::LevelLayout> layout,
                       const LevelBuildHooks& hooks = {});

/// Loads the shipped file of level `name` and builds it. A missing or bad file is logged and
/// builds nothing (the answer's root is null), so the scene still opens.
BuiltLevel build_level(engine::Engine& engine, std::string_view name, const LevelBuildHooks& hooks = {});

/// Names of the spawn objects of a slot ("PlayerSpawn 3", "EnemySpawn 3").
std::string player_spawn_name(int slot);
std::string enemy_spawn_name(int slot);

}  // namespace scenes
