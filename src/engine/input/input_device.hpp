#pragma once
// Which kind of device the player is playing with. The client knows (a touch screen, a keyboard
// with a mouse, a gamepad) and tells the input; the game only reads it, to word what it tells the
// player about the controls.
#include <string_view>

namespace engine {

enum class InputDevice {
  Touch,          ///< fingers on the screen and its on-screen buttons
  KeyboardMouse,  ///< keys and a mouse, as bound in the client
  Gamepad,        ///< a game controller's sticks, triggers and buttons
};

constexpr std::string_view input_device_name(InputDevice device) {
  switch (device) {
    case InputDevice::Touch: return "touch";
    case InputDevice::KeyboardMouse: return "keyboard and mouse";
    case InputDevice::Gamepad: return "gamepad";
  }
  return "touch";
}

}  // namespace engine
