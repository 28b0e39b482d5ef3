#pragma once
// The build list of the game's scenes, in build-index order.
namespace engine {
class Engine;
}

namespace scenes {

inline constexpr const char* kStartup = "Startup";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kGamePlay = "GamePlay 1";

/// Adds every scene of the game to the engine's build list ("Startup" is build index 0).
void register_scenes(engine::Engine& engine);

/// Builders of the individual scenes.
void build_startup(engine::Engine& engine);
void build_main_menu(engine::Engine& engine);
void build_gameplay(engine::Engine& engine);

}  // namespace scenes
