#pragma once
// The arena match scene "Arena": the level the room names with its team spawn points, the game
// manager with the room settings (the referee), the bot roster, the kill feed, the local player's
// lives, the match-finish screen and the mode marker; with its presentation, the HUD (score line,
// kill feed, scoreboard on Tab, kill cam, the match controls) and the kit's HUD parts the player's
// gun rig uses. A scene loaded outside a room opens an offline practice room of its own.
#include "engine/statics.hpp"

namespace engine {
class Engine;
}

namespace scenes {

inline constexpr const char* kArena = "Arena";

namespace arena_names {
inline constexpr const char* kGameManager = "GameManager";
inline constexpr const char* kRoster = "AIManager";
inline constexpr const char* kKillFeed = "KillFeed";
inline constexpr const char* kPlayerLife = "ArenaPlayerLife";
inline constexpr const char* kGameFinish = "GameFinish";
inline constexpr const char* kCanvas = "ArenaCanvas";
inline constexpr const char* kFinishPanel = "GameFinishPanel";
inline constexpr const char* kScoreboardPanel = "ScoreboardPanel";
inline constexpr const char* kReturnButton = "ReturnButton";
}  // namespace arena_names

struct ArenaSceneOptions {
  /// Build what a person sees and hears (HUD, health bars, sounds); a host without a window
  /// leaves it out.
  bool presentation = true;
  /// The local player has a body and fights; otherwise the match runs its bots only.
  bool player_fights = true;
  /// Seconds of a physics step; 0 keeps the mission's. A host stepping fixed frames steps physics
  /// once a frame.
  float physics_step = 0.0f;
};

/// The options of the next build of "Arena" (a headless host sets them before loading it).
engine::ResettableStatic<ArenaSceneOptions>& arena_scene_options();

/// Builds "Arena" into the engine's active scene.
void build_arena_scene(engine::Engine& engine);

}  // namespace scenes
