#pragma once
// The names of the virtual buttons and axes that the touch controls, the keyboard and the
// scripts share. A name that nothing feeds simply reads as up (or 0).
#include <string_view>

namespace engine::input_names {

// Buttons.
inline constexpr std::string_view kReloadKey = "R";      // reload key
inline constexpr std::string_view kFireModeKey = "B";    // fire-mode switch key
inline constexpr std::string_view kSlot1 = "1";
inline constexpr std::string_view kSlot2 = "2";
inline constexpr std::string_view kSlot3 = "3";
inline constexpr std::string_view kSlot4 = "4";
inline constexpr std::string_view kFire = "Fire";
inline constexpr std::string_view kAim = "Aim";
inline constexpr std::string_view kReload = "Reload";    // the on-screen reload button
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kRun = "Run";
inline constexpr std::string_view kCrouch = "Crouch";
inline constexpr std::string_view kGrenade = "Grenade";
inline constexpr std::string_view kInjection = "Injection";
inline constexpr std::string_view kPause = "Pause";
/// Held: the arena's scoreboard shows.
inline constexpr std::string_view kScoreboard = "Scoreboard";
/// The back key of a phone and the escape key of a keyboard ("escape", "back" and "Back" are
/// accepted as the same button).
inline constexpr std::string_view kBack = "Escape";

// Controls that are axes rather than buttons, named only so the client can label them for the
// player (Input::control_label): walking and turning the view.
inline constexpr std::string_view kMove = "Move";
inline constexpr std::string_view kLook = "Look";

// Axes.
inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kVertical = "Vertical";
inline constexpr std::string_view kMouseX = "Mouse X";
inline constexpr std::string_view kMouseY = "Mouse Y";
inline constexpr std::string_view kMouseScrollWheel = "Mouse ScrollWheel";
inline constexpr std::string_view kJoystickLookX = "Joystick Look X";
inline constexpr std::string_view kJoystickLookY = "Joystick Look Y";

/// The one name a button is kept under: the back-key aliases become kBack, anything else is itself.
std::string_view canonical_button(std::string_view name);

}  // namespace engine::input_names
