/*
 * Feeds a player's actions into the SDL queue that real devices use. Each action looks up the
 * window, builds its event, with mouse positions turned from pixels to points, and hands it to
 * push, which counts it as accepted or refused. buttons_ remembers the held buttons between calls,
 * so that a motion during a drag reports them.
 */
#include "platform_sdl/sdl_push_hand.hpp"

#include "engine/log.hpp"
#include "platform_sdl/device_events.hpp"

#include <cmath>

namespace client {

using autoplay::DeviceKey;
using autoplay::FingerPhase;
using autoplay::MouseButton;

// May be null; the callers then send window id 0.
SDL_Window* SdlPushHand::window() {
  if (SDL_Window* w = SDL_GL_GetCurrentWindow()) return w;
  return SDL_GetKeyboardFocus();
}

// With 1280 points across 2560 pixels, pixel 640 becomes point 320.
glm::vec2 SdlPushHand::to_points(SDL_Window* window, glm::vec2 pixels) {
  if (!window) return pixels;
  int points_w = 0, points_h = 0, pixels_w = 0, pixels_h = 0;
  SDL_GetWindowSize(window, &points_w, &points_h);
  SDL_GL_GetDrawableSize(window, &pixels_w, &pixels_h);
  if (pixels_w <= 0 || pixels_h <= 0) return pixels;
  return {pixels.x * static_cast<float>(points_w) / static_cast<float>(pixels_w),
          pixels.y * static_cast<float>(points_h) / static_cast<float>(pixels_h)};
}

void SdlPushHand::push(SDL_Event event) {
  // SDL answers 1 for a queued event, 0 for a filtered one and a negative number on failure; the
  // last two both count as refused.
  if (SDL_PushEvent(&event) == 1) {
    ++pushed_;
    return;
  }
  // A full queue drops the event, as it would drop a device's; worth a note, not a stop.
  if (refused_++ == 0) engine::log::warn("autoplay: SDL refused an event: {}", SDL_GetError());
}

void SdlPushHand::key(DeviceKey key, bool down) {
  SDL_Window* w = window();
  push(key_event(key, down, w ? SDL_GetWindowID(w) : 0));
}

void SdlPushHand::mouse_motion(glm::vec2 at, glm::ivec2 delta) {
  SDL_Window* w = window();
  // Converting (1, 1) yields the scale itself, which a movement needs.
  const glm::vec2 scale = to_points(w, glm::vec2(1.0f));
  const glm::ivec2 rel(static_cast<int>(std::lround(delta.x * scale.x)), static_cast<int>(std::lround(delta.y * scale.y)));
  push(motion_event(to_points(w, at), rel, buttons_, w ? SDL_GetWindowID(w) : 0));
}

void SdlPushHand::mouse_button(MouseButton button, bool down, glm::vec2 at) {
  SDL_Window* w = window();
  const Uint32 mask = SDL_BUTTON(sdl_button_of(button));
  buttons_ = down ? (buttons_ | mask) : (buttons_ & ~mask);
  push(button_event(button, down, to_points(w, at), w ? SDL_GetWindowID(w) : 0));
}

void SdlPushHand::finger(int finger, FingerPhase phase, glm::vec2 at) {
  SDL_Window* w = window();
  // This size serves only while there is no window.
  int pixels_w = 1280, pixels_h = 720;
  if (w) SDL_GL_GetDrawableSize(w, &pixels_w, &pixels_h);
  push(finger_event(finger, phase, at, glm::vec2(pixels_w, pixels_h), glm::vec2(0.0f), w ? SDL_GetWindowID(w) : 0));
}

}  // namespace client
