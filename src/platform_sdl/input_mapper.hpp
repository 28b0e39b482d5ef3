#pragma once
// Turns the window's device events into the engine's virtual buttons, axes and pointers: nothing
// else in the game reads a device.
//
// Two modes. In play (a mission running, the mouse captured) keys and mouse buttons are the
// bound actions and mouse motion is "Mouse X"/"Mouse Y"; a click that lands on a widget (under the
// crosshair while the mouse is captured, under the pointer while it is free) presses the widget
// and never the gun. Otherwise (menus, a paused mission) the mouse is a pointer for the interface
// and only the pause/back key acts. Touch fingers are
// pointers on widgets and, in play, the movement stick and look area; a gamepad drives the same
// buttons and axes, and in the menus moves a cursor that presses with A.
//
// It also tells the engine which device the player is using (the last one touched: keys and
// mouse, a gamepad, or the touch screen in touch mode) and what each control is called on it, so
// the game's hints name the right keys.
#include "engine/input/input_device.hpp"
#include "platform_sdl/key_bindings.hpp"
#include "platform_sdl/touch_layer.hpp"

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include <array>
#include <map>
#include <optional>

namespace engine {
class Input;
class UiSystem;
}  // namespace engine

namespace client {

class InputMapper {
 public:
  /// "Mouse X"/"Mouse Y" per pixel of mouse motion.
  static constexpr float kMouseScale = 0.1f;
  /// "Mouse ScrollWheel" per wheel notch.
  static constexpr float kWheelStep = 0.1f;
  /// Stick values below this are taken as centred.
  static constexpr float kStickDeadZone = 0.18f;
  /// Trigger pull that counts as a press.
  static constexpr float kTriggerPress = 0.45f;

  /// `ui` may be null (no interface: hover, scrolling and typing go nowhere).
  InputMapper(engine::Input& input, engine::UiSystem* ui, KeyBindings bindings = KeyBindings::defaults());

  void set_bindings(KeyBindings bindings);
  const KeyBindings& bindings() const { return bindings_; }

  /// The window's size in pixels (event positions are converted to it, origin bottom-left).
  void set_window_size(glm::vec2 window_points, glm::vec2 drawable_pixels);
  /// Play mode: actions and mouse look. Leaving it lets go of every held action.
  void set_play_mode(bool play);
  bool play_mode() const { return play_; }
  /// Mouse as a finger and the on-screen stick (a touch screen, or --touch). The device in use
  /// becomes the touch screen, or the keyboard and mouse.
  void set_touch_mode(bool touch);
  bool touch_mode() const { return touch_mode_; }
  /// The window holds the mouse (hidden, relative motion): a click in play lands under the
  /// crosshair, in the middle of the window, wherever the hidden cursor has drifted. Free, it
  /// lands where the pointer is.
  void set_pointer_captured(bool captured) { pointer_captured_ = captured; }
  bool pointer_captured() const { return pointer_captured_; }

  /// Feeds one event; answers true when it was used.
  bool handle(const SDL_Event& event);
  /// Once per frame before the engine steps: the gamepad cursor moves by `dt` seconds of stick.
  void update(float dt);
  /// The window lost focus: everything up, every pointer cancelled.
  void focus_lost();

  const TouchLayer& touch() const { return touch_; }
  /// The device the player is using now (as the engine's input was told).
  engine::InputDevice device() const { return device_; }

  /// The gamepad cursor in the menus (pixels, origin bottom-left), while a gamepad moves it.
  std::optional<glm::vec2> gamepad_cursor() const { return cursor_visible_ ? std::optional(cursor_) : std::nullopt; }

  /// The virtual button an action presses ("Fire", "R", "1" ...); empty for the movement and wheel
  /// actions, which are axes.
  static std::string_view button_of(Action action);

 private:
  /// A mouse button in play: the widget's when the click lands on one, else the bound action.
  void play_mouse_button(Uint8 button, bool down, glm::vec2 pointer);
  void trigger_down(const Trigger& t);
  void trigger_up(const Trigger& t);
  void action_down(Action a);
  void action_up(Action a);
  void update_move_axes();
  glm::vec2 to_pixels(float x, float y) const;
  glm::vec2 finger_to_pixels(float x, float y) const;
  int pointer_for_finger(long long finger, bool create);
  void controller_button(Uint8 button, bool down);
  void controller_axis(Uint8 axis, Sint16 value);
  void release_actions();
  /// The player used `device`: the engine hears of it (with that device's labels) when it changed.
  void use_device(engine::InputDevice device);
  /// Tells the engine the device in use and its control labels.
  void publish_controls();

  engine::Input& input_;
  engine::UiSystem* ui_;
  KeyBindings bindings_;
  TouchLayer touch_;
  glm::vec2 window_points_{1280.0f, 720.0f};
  glm::vec2 pixels_{1280.0f, 720.0f};
  bool play_ = false;
  bool touch_mode_ = false;
  engine::InputDevice device_ = engine::InputDevice::KeyboardMouse;
  std::array<int, kActionCount> held_{};  // how many triggers hold each action
  glm::vec2 key_move_{0.0f}, pad_move_{0.0f}, last_move_{0.0f};
  bool pointer_captured_ = false;
  bool mouse_down_ = false;
  bool mouse_finger_ = false;
  // Mouse buttons (bit per SDL button) whose press in play went to a widget: their release does too.
  unsigned widget_buttons_ = 0;
  std::map<long long, int> fingers_;  // touch finger -> engine pointer id
  std::map<long long, bool> layer_fingers_;
  // Gamepad.
  glm::vec2 pad_look_{0.0f};
  float left_trigger_ = 0.0f, right_trigger_ = 0.0f;
  glm::vec2 cursor_{640.0f, 360.0f};
  glm::vec2 cursor_velocity_{0.0f};
  bool cursor_visible_ = false;
  bool cursor_down_ = false;
};

}  // namespace client
