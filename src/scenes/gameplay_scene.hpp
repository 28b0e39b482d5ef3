#pragma once
// The mission scene "GamePlay 1": the mission controller with every overlay panel (HUD, pause,
// settings, complete label and panel, fail label and panel, supplies shop, loading, rate-us), the
// scope swap and loading companions, the results popup and video offers, the level-up screen with
// its medal burst, the kit's HUD parts, the health canvas, and both level environments with a
// player start and an enemy group per slot (inactive until the controller chooses the slot). The
// widgets that tell the player what to do (objective, controls hint, the arrow to the last
// soldiers) are laid out by guidance_widgets.
//
// The object names the tests and the autoplay player look for are in scenes/widget_names.hpp;
// every button is a named widget under "GameplayCanvas".
#include "scenes/widget_names.hpp"

namespace engine {
class Engine;
}

namespace scenes {

/// Builds "GamePlay 1" into the engine's active scene.
void build_gameplay_scene(engine::Engine& engine);

}  // namespace scenes
