#pragma once
// Which key or mouse button does what: the player's controls, kept in "controls.json" in the data
// directory and changed from the controls screen. Keys go by SDL's key names ("W", "Left Shift",
// "Space"); mouse buttons and the wheel by "Mouse Left", "Mouse Right", "Mouse Middle",
// "Mouse X1", "Mouse X2", "Mouse Wheel Up" and "Mouse Wheel Down".
#include <SDL2/SDL.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client {

enum class Action {
  MoveForward, MoveBack, MoveLeft, MoveRight, Run, Crouch, Jump, Fire, Aim, Reload, FireMode,
  Slot1, Slot2, Slot3, Slot4, NextWeapon, PreviousWeapon, Grenade, Injection, Pause,
};
inline constexpr int kActionCount = 20;

/// A key, a mouse button or a wheel direction.
struct Trigger {
  enum class Kind { None, Key, MouseButton, WheelUp, WheelDown };
  Kind kind = Kind::None;
  SDL_Keycode key = SDLK_UNKNOWN;
  Uint8 mouse_button = 0;

  static Trigger of_key(SDL_Keycode k) { return {Kind::Key, k, 0}; }
  static Trigger of_mouse(Uint8 button) { return {Kind::MouseButton, SDLK_UNKNOWN, button}; }
  friend bool operator==(const Trigger& a, const Trigger& b) {
    return a.kind == b.kind && a.key == b.key && a.mouse_button == b.mouse_button;
  }
};

/// The name of a trigger in the file and on the controls screen; nothing for an unknown name.
std::string trigger_name(const Trigger& trigger);
std::optional<Trigger> trigger_from_name(std::string_view name);

/// The action's name in the file ("MoveForward") and its label on screen ("Move forward").
std::string_view action_name(Action action);
std::string_view action_label(Action action);
std::optional<Action> action_from_name(std::string_view name);

class KeyBindings {
 public:
  static constexpr const char* kFileName = "controls.json";

  /// WASD, Shift, Ctrl, Space, the mouse buttons and wheel, R, B, 1 to 4, G, H and Escape.
  static KeyBindings defaults();

  /// The bindings in `file`. A missing file gives the defaults; a file that cannot be read or is
  /// not what it should be gives the defaults for what is wrong, with one clear error per fault
  /// in `problems` (the file itself is left as it is).
  static KeyBindings load(const std::filesystem::path& file, std::vector<std::string>* problems = nullptr);
  /// Writes every binding to `file` (through a temporary file, so a failed write loses nothing).
  /// Answers false with the reason in `error`.
  bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

  const Trigger& trigger(Action action) const { return triggers_[static_cast<std::size_t>(action)]; }
  void bind(Action action, Trigger trigger) { triggers_[static_cast<std::size_t>(action)] = trigger; }
  /// Every action bound to `trigger` (usually one).
  std::vector<Action> actions_for(const Trigger& trigger) const;

  /// Look up and down the other way round.
  bool invert_look = false;

 private:
  std::array<Trigger, kActionCount> triggers_{};
};

}  // namespace client
