#pragma once
// What the client reads from the game's components each frame, in one place: the level's look
// for the renderer, the player's hit feedback, whether a mission is being played (the mouse is
// captured then), and whether the view is looking through a scope. The components are looked up
// once and kept while they live (a missing one is looked for again twice a second), so a frame
// does not search the scene.
#include "engine/object.hpp"
#include "render/frame_view.hpp"

namespace engine {
class Engine;
class Entity;
}  // namespace engine
namespace kit {
class kv_Crosshair;
class kv_PlayerController;
class kv_PlayerDamage;
}  // namespace kit
namespace scenes {
class LevelEnvironment;
}

namespace client {

class GameView {
 public:
  /// The renderer's view of the frame just run.
  render::FrameView gather(engine::Engine& engine);
  /// True while the player controls a living soldier in a running mission (not paused, not over).
  bool is_playing(engine::Engine& engine);

 private:
  /// Looks the components up again where they are gone (at most twice a second per kind).
  void refresh(engine::Engine& engine);

  const engine::Engine* engine_ = nullptr;
  double next_search_ = -1.0;
  engine::WeakRef<scenes::LevelEnvironment> level_;
  engine::WeakRef<kit::kv_PlayerDamage> damage_;
  engine::WeakRef<kit::kv_PlayerController> controller_;
  engine::WeakRef<kit::kv_Crosshair> crosshair_;
  engine::WeakRef<engine::Entity> scope_;
};

/// True while the player controls a living soldier in a running mission (searches the scene).
bool is_playing(engine::Engine& engine);

/// The game asked to end (the engine's request, or the main menu's quit confirmed).
bool quit_requested(engine::Engine& engine);

}  // namespace client
