#include "scenes/scene_list.hpp"

#include "core/preloader.hpp"
#include "core/save_manager.hpp"
#include "engine/engine.hpp"
#include "frontend/save_notice.hpp"
#include "scenes/main_menu_scene.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/gameplay_scene.hpp"
#include "scenes/stage_screens.hpp"
#include "scenes/workbench_scene.hpp"

#include <algorithm>
#include <array>

namespace scenes {

namespace {

struct ListedScene {
  const char* name;
  void (*build)(engine::Engine&);
  bool developer = false;
};

constexpr std::array kBuildList{
    ListedScene{kStartup, build_startup},
    ListedScene{kMainMenu, build_main_menu},
    ListedScene{kGamePlay, build_gameplay},
    ListedScene{kArena, build_arena_scene},
    // The title screen set after the game's own scenes, so their build indices stay as they are.
    ListedScene{frontend::GlobalDefines::kTitle, build_title_scene},
    ListedScene{frontend::GlobalDefines::kStage, build_stage_map_scene},
    ListedScene{frontend::GlobalDefines::kElement, build_elements_scene},
    ListedScene{frontend::GlobalDefines::kComplete, build_complete_scene},
    // Last, so the shipped scenes keep their build indices.
    ListedScene{kWorkbench, build_workbench_scene, true},
};

constexpr auto kNames = [] {
  std::array<const char*, kBuildList.size()> names{};
  for (std::size_t i = 0; i < kBuildList.size(); ++i) names[i] = kBuildList[i].name;
  return names;
}();

}  // namespace

std::span<const char* const> scene_names() { return kNames; }

bool is_scene_name(std::string_view name) {
  return std::any_of(kNames.begin(), kNames.end(), [&](const char* listed) { return name == listed; });
}

bool is_developer_scene(std::string_view name) {
  return std::any_of(kBuildList.begin(), kBuildList.end(),
                     [&](const ListedScene& scene) { return scene.developer && name == scene.name; });
}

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
