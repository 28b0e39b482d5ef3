#pragma once
// The build list of the game's scenes, in build-index order.
#include <span>
#include <string_view>

namespace engine {
class Engine;
}

namespace scenes {

inline constexpr const char* kStartup = "Startup";
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kGamePlay = "GamePlay 1";

/// The names of the build list, in build-index order.
std::span<const char* const> scene_names();
/// Whether `name` is a scene of the build list.
bool is_scene_name(std::string_view name);
/// Whether `name` is a developer's scene: never opened by the game itself, only by `--scene`, and
/// free to overwrite the saved keys (so it is kept away from a player's own data folder).
bool is_developer_scene(std::string_view name);

/// Starts the game on `name` instead of the main menu: start-up still does its work (first-run
/// defaults, the legacy import, the key store's backup), then opens `name` at once.
/// "Startup" itself is the shipped flow.
void open_at_start(engine::Engine& engine, std::string_view name);

/// Adds every scene of the game to the engine's build list ("Startup" is build index 0).
void register_scenes(engine::Engine& engine);

/// Builders of the individual scenes.
void build_startup(engine::Engine& engine);
void build_main_menu(engine::Engine& engine);
void build_gameplay(engine::Engine& engine);

}  // namespace scenes
