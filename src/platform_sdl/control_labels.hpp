#pragma once
// What the player's controls are called on the device in use, as the game shows them in its
// hints ("Fire" is the "Left mouse button", "Grenade" is "G", "Move" is "W A S D"): the client
// works them out from the key bindings (keyboard and mouse) or from the fixed gamepad layout, and
// hands them to the engine's input. A touch screen's controls are the game's own on-screen
// buttons, so the client names none there.
#include "engine/input/input_device.hpp"
#include "platform_sdl/key_bindings.hpp"

#include <functional>
#include <map>
#include <string>

namespace client {

/// A trigger as a person calls it: "Left mouse button", "Mouse wheel up", "R", "Left Shift";
/// "not bound" for nothing.
std::string trigger_label(const Trigger& trigger);

/// Every labelled control of `device`, by the input's control names ("Fire", "Move", "Pause" ...).
std::map<std::string, std::string, std::less<>> control_labels(engine::InputDevice device, const KeyBindings& bindings);

}  // namespace client
