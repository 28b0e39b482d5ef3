/*
 * Turns abstract key, mouse and finger actions into filled-in SDL events. Each builder starts from
 * a zeroed event, so fields it does not set, such as the timestamp and the key modifiers, stay
 * zero. The builders only return the event; putting it in a queue or handing it to a handler is up
 * to the caller.
 */
#include "platform_sdl/device_events.hpp"

#include <cmath>

namespace client {

using autoplay::DeviceKey;
using autoplay::FingerPhase;
using autoplay::MouseButton;

namespace {

struct KeyCodes {
  SDL_Keycode sym;
  SDL_Scancode scan;
};

// Symbol and scancode sit side by side in one table, so the two lookups below cannot disagree
// about a key. A value without a case gets SDL's unknown codes.
KeyCodes codes_of(DeviceKey key) {
  switch (key) {
    case DeviceKey::W: return {SDLK_w, SDL_SCANCODE_W};
    case DeviceKey::A: return {SDLK_a, SDL_SCANCODE_A};
    case DeviceKey::S: return {SDLK_s, SDL_SCANCODE_S};
    case DeviceKey::D: return {SDLK_d, SDL_SCANCODE_D};
    case DeviceKey::LeftShift: return {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT};
    case DeviceKey::LeftCtrl: return {SDLK_LCTRL, SDL_SCANCODE_LCTRL};
    case DeviceKey::Space: return {SDLK_SPACE, SDL_SCANCODE_SPACE};
    case DeviceKey::R: return {SDLK_r, SDL_SCANCODE_R};
    case DeviceKey::B: return {SDLK_b, SDL_SCANCODE_B};
    case DeviceKey::G: return {SDLK_g, SDL_SCANCODE_G};
    case DeviceKey::H: return {SDLK_h, SDL_SCANCODE_H};
    case DeviceKey::Digit1: return {SDLK_1, SDL_SCANCODE_1};
    case DeviceKey::Digit2: return {SDLK_2, SDL_SCANCODE_2};
    case DeviceKey::Digit3: return {SDLK_3, SDL_SCANCODE_3};
    case DeviceKey::Digit4: return {SDLK_4, SDL_SCANCODE_4};
    case DeviceKey::Escape: return {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE};
  }
  return {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN};
}

}  // namespace

SDL_Keycode keycode_of(DeviceKey key) { return codes_of(key).sym; }
SDL_Scancode scancode_of(DeviceKey key) { return codes_of(key).scan; }

Uint8 sdl_button_of(MouseButton button) {
  switch (button) {
    case MouseButton::Left: return SDL_BUTTON_LEFT;
    case MouseButton::Right: return SDL_BUTTON_RIGHT;
    case MouseButton::Middle: return SDL_BUTTON_MIDDLE;
  }
  return SDL_BUTTON_LEFT;
}

SDL_Event key_event(DeviceKey key, bool down, Uint32 window_id) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window_id;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = 0;
  e.key.keysym.sym = keycode_of(key);
  e.key.keysym.scancode = scancode_of(key);
  return e;
}

// `at` and `delta` are passed on separately and not checked against each other, so the caller
// keeps them consistent. Positions are rounded to the nearest whole point, 99.6 becoming 100,
// while the delta is already whole.
SDL_Event motion_event(glm::vec2 at, glm::ivec2 delta, Uint32 buttons, Uint32 window_id) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = window_id;
  // Mouse 0 is distinct from SDL_TOUCH_MOUSEID, the id SDL gives to mouse events it makes from
  // touches, so a handler can tell this from a finger.
  e.motion.which = 0;
  e.motion.state = buttons;
  e.motion.x = static_cast<Sint32>(std::lround(at.x));
  e.motion.y = static_cast<Sint32>(std::lround(at.y));
  e.motion.xrel = delta.x;
  e.motion.yrel = delta.y;
  return e;
}

SDL_Event button_event(MouseButton button, bool down, glm::vec2 at, Uint32 window_id) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window_id;
  e.button.which = 0;
  e.button.button = sdl_button_of(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // Every press counts as a single click, however quickly presses follow each other.
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(std::lround(at.x));
  e.button.y = static_cast<Sint32>(std::lround(at.y));
  return e;
}

SDL_Event finger_event(int finger, FingerPhase phase, glm::vec2 at, glm::vec2 size, glm::vec2 delta, Uint32 window_id) {
  SDL_Event e{};
  e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  // SDL carries finger positions and movements as shares of the window, so (640, 180) in 1280x720
  // becomes (0.5, 0.25). The lower limit of 1 keeps an empty window from dividing by zero.
  const glm::vec2 s = glm::max(size, glm::vec2(1.0f));
  // All fingers share one touch device and are told apart by fingerId alone.
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = at.x / s.x;
  e.tfinger.y = at.y / s.y;
  e.tfinger.dx = delta.x / s.x;
  e.tfinger.dy = delta.y / s.y;
  e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
  e.tfinger.windowID = window_id;
  return e;
}

}  // namespace client
