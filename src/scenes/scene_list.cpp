#include "scenes/scene_list.hpp"

#include "core/preloader.hpp"
#include "core/save_manager.hpp"
#include "engine/engine.hpp"
#include "frontend/save_notice.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/stage_screens.hpp"
#include "scenes/workbench_scene.hpp"

#include <array>
#include <string_view>

namespace scenes {

namespace {

struct ListedScene {
  const char* name;
  void (*build)(engine::Engine&);
};

// The builders, in the order of the names' list.
constexpr std::array kBuildList{
    ListedScene{kStartup, build_startup},
    ListedScene{kMainMenu, build_main_menu},
    ListedScene{kGamePlay, build_gameplay},
    ListedScene{kArena, build_arena_scene},
    ListedScene{frontend::GlobalDefines::kTitle, build_title_scene},
    ListedScene{frontend::GlobalDefines::kStage, build_stage_map_scene},
    ListedScene{frontend::GlobalDefines::kElement, build_elements_scene},
    ListedScene{frontend::GlobalDefines::kComplete, build_complete_scene},
    ListedScene{kWorkbench, build_workbench_scene},
};

constexpr bool builders_follow_the_names() {
  if (kBuildList.size() != kSceneNames.size()) return false;
  for (std::size_t i = 0; i < kBuildList.size(); ++i)
    if (std::string_view(kBuildList[i].name) != kSceneNames[i].name) return false;
  return true;
}
static_assert(builders_follow_the_names(), "every listed scene has its builder, in the same order");

}  // namespace

void register_scenes(engine::Engine& engine) {
  for (const auto& scene : kBuildList) engine.add_scene(scene.name, scene.build);
}

void open_at_start(engine::Engine& engine, std::string_view name) {
  engine.load_scene(kStartup);
  if (name == kStartup) return;
  if (auto* preloader = engine.find_first<core::Preloader>(true)) {
    preloader->nextScene = std::string(name);
    preloader->delayTime = 0.0f;
  }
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
