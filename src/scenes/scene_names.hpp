#pragma once
// The names of the build list, in build-index order, apart from the scenes' builders: code that only
// checks a name (the command line and its fuzz target) needs none of the scenes themselves.
#include "frontend/global_defines.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/workbench_scene.hpp"

#include <array>

namespace scenes {

struct ListedSceneName {
  const char* name;
  bool developer;  ///< never opened by the game itself, only by `--scene`
};

inline constexpr std::array kSceneNames{
    ListedSceneName{kStartup, false},
    ListedSceneName{kMainMenu, false},
    ListedSceneName{kGamePlay, false},
    ListedSceneName{kArena, false},
    // The title screen set after the game's own scenes, so their build indices stay as they are.
    ListedSceneName{frontend::GlobalDefines::kTitle, false},
    ListedSceneName{frontend::GlobalDefines::kStage, false},
    ListedSceneName{frontend::GlobalDefines::kElement, false},
    ListedSceneName{frontend::GlobalDefines::kComplete, false},
    // Last, so the shipped scenes keep their build indices.
    ListedSceneName{kWorkbench, true},
};

}  // namespace scenes
