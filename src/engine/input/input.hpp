#pragma once
// The virtual buttons and axes of the game, fed by devices (the client) and by scripts (tests, the
// autoplay player), read by components.
//
// Everything fed between two frames, or during a frame, is queued and applied in order at the
// start of the next frame (before_frame()), so a script is seen exactly like a device. A button
// is "down" in the frame its press is applied and "up" in the frame its release is applied; a tap
// is down in one frame and up in the next. Reads between frames answer for the frame just run.
//
// Pointer positions are screen pixels with the origin at the bottom-left corner (the cameras'
// convention); the client converts from the window's top-left origin with Screen::from_top_left.
#include "engine/input/input_device.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_names.hpp"
#include "engine/input/input_script.hpp"
#include "engine/input/pointer.hpp"
#include "engine/input/touch_controls_state.hpp"
#include "engine/subsystem.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class Input final : public Subsystem {
 public:
  /// More simultaneous pointers than this are refused (logged): a device cannot have them.
  static constexpr std::size_t kMaxPointers = 32;

  explicit Input(Engine& engine);
  /// The engine's input, added when it has none yet.
  static Input& of(Engine& engine);

  // --- Reading: what the current frame sees ---
  bool is_held(std::string_view name) const;
  bool was_pressed(std::string_view name) const;
  bool was_released(std::string_view name) const;
  bool any_held() const;
  bool any_pressed() const;
  /// The axis this frame: its held value plus this frame's deltas; 0 for an axis never fed.
  float axis(std::string_view name) const;

  /// Pointers touching this frame, plus those that ended this frame (gone the frame after).
  const std::vector<Pointer>& pointers() const { return pointers_; }
  const Pointer* pointer(int id) const;
  int pointer_count() const { return static_cast<int>(pointers_.size()); }

  const TouchControlsState& touch_controls() const { return touch_; }
  /// Whether the player plays by touch, so the on-screen buttons are wanted. The client sets it
  /// (false on a desktop without a touch screen); true until then, so headless runs keep them.
  bool touch_screen() const { return touch_screen_; }
  void set_touch_screen(bool touch) { touch_screen_ = touch; }
  /// The device the player plays with now. The client sets it, and again whenever the player
  /// picks up another one; until then it is Touch, as headless runs play by touch.
  InputDevice device() const { return device_; }
  void set_device(InputDevice device);
  /// What the client calls `control` on the device in use, for the player to read: a virtual
  /// button's name ("Fire", "Grenade", "Pause" ...) or input_names::kMove / kLook, labelled
  /// "Left mouse button", "G", "Left stick". Empty when the client has said nothing about it (a
  /// touch screen's controls are the game's own on-screen buttons).
  std::string_view control_label(std::string_view control) const;
  /// Replaces every label at once (a new device, or the player bound other keys).
  void set_control_labels(std::map<std::string, std::string, std::less<>> labels);
  /// Grows with every change of the device or the labels, so a display knows when to redraw.
  std::uint64_t controls_revision() const { return controls_revision_; }
  /// Frames started since the input was created (the first frame is 1).
  std::int64_t frame() const { return frame_; }

  // --- Feeding: applied at the start of the next frame ---
  void press_button(std::string_view name);
  void release_button(std::string_view name);
  void tap(std::string_view name);
  void set_axis(std::string_view name, float value);
  void add_axis_delta(std::string_view name, float delta);
  void pointer_down(int id, glm::vec2 position);
  void pointer_move(int id, glm::vec2 position);
  void pointer_up(int id, glm::vec2 position);
  void pointer_cancel(int id);
  /// Every button up, held axes to 0, pointers cancelled (the window lost focus).
  void release_all();
  void feed(InputEvent event);
  /// Events waiting for the next frame.
  std::size_t pending_count() const { return pending_.size(); }

  // --- Scripts ---
  /// Plays `script` from the next frame on; several scripts may play at once.
  void play(InputScript script);
  bool is_playing_script() const { return !scripts_.empty(); }
  void stop_scripts() { scripts_.clear(); }

  void before_frame() override;

 private:
  struct ButtonState {
    bool held = false;
    std::int64_t down_frame = -1;
    std::int64_t up_frame = -1;
  };
  struct AxisState {
    float held = 0.0f;
    float frame_delta = 0.0f;
  };
  struct RunningScript {
    InputScript script;
    std::vector<bool> applied;
    std::size_t remaining = 0;
    bool started = false;
    double start_time = 0.0;
    std::int64_t start_frame = 0;
  };

  void queue_script_steps();
  void apply(const InputEvent& event);
  void apply_pointer(const InputEvent& event);
  void gather_touch_controls();
  const ButtonState* button(std::string_view name) const;

  Engine& engine_;
  std::int64_t frame_ = 0;
  std::vector<InputEvent> pending_;
  std::vector<InputEvent> next_frame_;  // the release halves of taps
  std::map<std::string, ButtonState, std::less<>> buttons_;
  std::map<std::string, AxisState, std::less<>> axes_;
  std::vector<Pointer> pointers_;
  std::vector<RunningScript> scripts_;
  TouchControlsState touch_;
  bool touch_screen_ = true;
  InputDevice device_ = InputDevice::Touch;
  std::map<std::string, std::string, std::less<>> control_labels_;
  std::uint64_t controls_revision_ = 0;
};

}  // namespace engine
