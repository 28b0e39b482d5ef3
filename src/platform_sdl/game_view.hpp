#pragma once
// What the client reads from the game's components each frame, in one place: the level's look
// for the renderer, the player's hit feedback, whether a mission is being played (the mouse is
// captured then), and whether the view is looking through a scope.
#include "render/frame_view.hpp"

namespace engine {
class Engine;
}

namespace client {

/// The renderer's view of the frame just run.
render::FrameView gather_frame_view(engine::Engine& engine);

/// True while the player controls a living soldier in a running mission (not paused, not over).
bool is_playing(engine::Engine& engine);

/// The game asked to end (the engine's request, or the main menu's quit confirmed).
bool quit_requested(engine::Engine& engine);

}  // namespace client
