#pragma once
// The "MainMenu" scene: home, the campaign's level list and briefing, the name entry, the quit
// dialog, the mission loading panel, the rewarded-video controller, and -- only where the build
// has those screens (frontend::available_screens) -- the store, settings, multiplayer, offers and
// daily bonus panels. Laid out for windows from 960x720 canvas units up, side by side on a
// landscape window and stacked on a portrait one.
#include "scenes/widget_names.hpp"

#include <array>

namespace engine {
class Engine;
}

namespace scenes {

/// The six supply-pack prices of the briefing (one and six second chances, grenades, injections).
struct BriefingPrices {
  int secondChanceMin = 30;
  int secondChanceMax = 150;
  int grenadeMin = 20;
  int grenadeMax = 100;
  int injectionMin = 15;
  int injectionMax = 75;
};
inline constexpr BriefingPrices kBriefingPrices{};

/// Builds the scene into the engine (the scene being loaded is active).
void build_main_menu_scene(engine::Engine& engine);

}  // namespace scenes
