#pragma once
// Builds a level's mission props into the mission scene, under "<level>/MissionProps": doors with
// their leaves and trigger, gates, terminals, fuel canisters (reporting to the mission dialogue)
// and supply crates. Only the campaign's mission scene has them; the arena's matches do not.
#include "core/level_layout.hpp"

namespace campaign {
class DialogueController;
}
namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace scenes {

inline constexpr const char* kMissionPropsName = "MissionProps";

/// Builds every mission prop of `layout` under `level_root`; answers the new "MissionProps" object.
engine::Entity& build_mission_props(engine::Engine& engine, engine::Entity& level_root, const core::LevelLayout& layout,
                                    campaign::DialogueController* dialogue);

}  // namespace scenes
