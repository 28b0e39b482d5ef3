#include "scenes/scene_list.hpp"

#include "core/preloader.hpp"
#include "core/save_manager.hpp"
#include "engine/engine.hpp"
#include "frontend/save_notice.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/stage_screens.hpp"

namespace scenes {

void register_scenes(engine::Engine& engine) {
  engine.add_scene(kStartup, build_startup);
  engine.add_scene(kMainMenu, build_main_menu);
  engine.add_scene(kGamePlay, build_gameplay);
  engine.add_scene(kArena, build_arena_scene);
  // The title screen set after the game's own scenes, so their build indices stay as they are.
  register_stage_screens(engine);
}

void build_startup(engine::Engine& engine) {
  // The legacy manager is created first; creation steps all run before any start step anyway.
  engine.create_entity("SaveManager").add<core::SaveManager>();
  auto& preloader = engine.create_entity("Preloader").add<core::Preloader>();
  preloader.delayTime = 1.5f;
  // From the first scene on, the player hears of it when progress cannot be stored.
  frontend::SaveNotice::install(engine);
}

// The menus and the mission are built by their own subsystems as they land; until then these
// scenes are empty but real, so start-up has somewhere to go.
void build_main_menu(engine::Engine& engine) { build_main_menu_scene(engine); }

void build_gameplay(engine::Engine& engine) { build_gameplay_scene(engine); }

}  // namespace scenes
