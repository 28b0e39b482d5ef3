#pragma once
// The arena match's HUD: the score line and clock, the kill feed, the crosshair and ammunition,
// the match controls with their settings panel, the scoreboard (held on Tab or the SCORES button)
// and the kill cam, with the kit's HUD parts that the player's gun rig uses.
#include <functional>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace frontend {
class MultiSetting;
}
namespace kit {
class kv_KillCamUI;
class kv_KillFeed;
class kv_Scoreboard;
}  // namespace kit

namespace scenes {

/// The scene's parts that the HUD's widgets belong to.
struct ArenaHudParts {
  frontend::MultiSetting& settings;
  kit::kv_KillFeed& kill_feed;
  kit::kv_Scoreboard& scoreboard;
  kit::kv_KillCamUI& kill_cam;
  /// What the settings panel's leave button does.
  std::function<void()> leave;
};

void build_arena_hud(engine::Engine& engine, engine::Entity& canvas, const ArenaHudParts& parts);

}  // namespace scenes
