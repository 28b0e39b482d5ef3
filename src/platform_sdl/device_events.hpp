#pragma once
// The SDL events a person's hands make, built from the human-limited player's device actions:
// the same events a keyboard, a mouse or a touch screen would put in the queue.
#include "autoplay/human/device_hand.hpp"

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace client {

SDL_Keycode keycode_of(autoplay::DeviceKey key);
SDL_Scancode scancode_of(autoplay::DeviceKey key);
Uint8 sdl_button_of(autoplay::MouseButton button);

/// A key press or release (never a repeat).
SDL_Event key_event(autoplay::DeviceKey key, bool down, Uint32 window_id = 0);
/// Mouse motion to `at` by `delta` (window points), with `buttons` the held buttons' SDL mask.
SDL_Event motion_event(glm::vec2 at, glm::ivec2 delta, Uint32 buttons, Uint32 window_id = 0);
SDL_Event button_event(autoplay::MouseButton button, bool down, glm::vec2 at, Uint32 window_id = 0);
/// A finger event at `at` in a window of `size` (both in the same units; SDL carries shares of the window).
SDL_Event finger_event(int finger, autoplay::FingerPhase phase, glm::vec2 at, glm::vec2 size,
                       glm::vec2 delta = glm::vec2(0.0f), Uint32 window_id = 0);

}  // namespace client
