#pragma once
// The human-limited player's hands on the devices: keys and buttons held and let go the way a
// person does (a press lasts a moment, a key let go is not pressed again at once), a mouse that
// moves by whole pixels and keeps its pointer inside the window, and fingers on a touch screen.
// Everything goes out through a DeviceHand.
#include "autoplay/human/device_hand.hpp"

#include <glm/glm.hpp>

#include <array>
#include <map>
#include <optional>

namespace autoplay {

class HumanHands {
 public:
  /// The shortest press of a key or button, and the shortest pause before pressing it again.
  static constexpr double kShortestPress = 0.09;
  static constexpr double kShortestRest = 0.06;

  explicit HumanHands(DeviceHand& device) : device_(device) {}

  /// The window's size in pixels (the pointer stays inside it).
  void set_window(glm::vec2 size);
  glm::vec2 window() const { return window_; }

  /// Holds `key` down or lets it go (as soon as the shortest press or rest allows).
  void hold(DeviceKey key, bool down, double now);
  /// Presses `key` once: down now, up a moment later.
  void tap(DeviceKey key, double now);
  bool held(DeviceKey key) const;

  void hold(MouseButton button, bool down, double now);
  void click(MouseButton button, double now);
  bool held(MouseButton button) const;

  /// Moves the mouse by `pixels` (fractions are kept for the next move; x right, y down).
  void move_mouse(glm::vec2 pixels);
  /// The pointer, window pixels from the top-left corner.
  glm::vec2 pointer() const { return pointer_; }

  /// Finger `id` touches, slides to or lifts at `at` (window pixels from the top-left).
  void touch(int id, FingerPhase phase, glm::vec2 at);
  std::optional<glm::vec2> finger(int id) const;
  /// Lifts every finger.
  void lift_fingers();

  /// Lets the taps end and the deferred presses and releases happen. Called once a frame.
  void update(double now);
  /// Lets go of every key, button and finger at once (the window lost the player's attention).
  void let_go(double now);

 private:
  struct Press {
    bool down = false;     // as the device has it
    bool want = false;     // as the player wants it
    double changed = -1e9; // when the device last changed
    double tap_until = -1.0;
  };
  void apply(Press& p, double now, const auto& send);

  DeviceHand& device_;
  glm::vec2 window_{1280.0f, 720.0f};
  std::array<Press, kDeviceKeyCount> keys_{};
  std::array<Press, 3> buttons_{};
  glm::vec2 pointer_{640.0f, 360.0f};
  glm::vec2 carry_{0.0f};
  std::map<int, glm::vec2> fingers_;
};

}  // namespace autoplay
