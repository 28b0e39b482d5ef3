#pragma once
// What a person's hands do to a desktop or a touch screen, in the words the devices use: a key goes
// down or up, the mouse moves by so many pixels, a mouse button goes down or up with the pointer at
// a place, a finger touches, slides or lifts. The human-limited player speaks only this. The
// application wires it to the window's event queue, or headless straight to the client's mapping
// of device events, so the game hears this player exactly as it hears a person at the desk.
//
// Places are window pixels with the origin at the top-left corner, as windows report them; mouse
// motion is in pixels, x to the right and y downward.
#include <glm/glm.hpp>

namespace autoplay {

/// The keys the player uses: the game's default controls (WASD to walk, Shift to run, Ctrl to
/// crouch, Space to jump, R to reload, B for the fire mode, G and H for a grenade and an
/// injection, 1 to 4 for the guns, Escape to pause).
enum class DeviceKey {
  W, A, S, D, LeftShift, LeftCtrl, Space, R, B, G, H, Digit1, Digit2, Digit3, Digit4, Escape,
};
inline constexpr int kDeviceKeyCount = 16;

enum class MouseButton { Left, Right, Middle };

enum class FingerPhase { Down, Move, Up };

class DeviceHand {
 public:
  virtual ~DeviceHand() = default;

  virtual void key(DeviceKey key, bool down) = 0;
  /// The mouse moved by `delta` and is now at `at`.
  virtual void mouse_motion(glm::vec2 at, glm::ivec2 delta) = 0;
  virtual void mouse_button(MouseButton button, bool down, glm::vec2 at) = 0;
  /// Finger `finger` (0, 1, 2 ... for the fingers of one person) touches, slides to or lifts at `at`.
  virtual void finger(int finger, FingerPhase phase, glm::vec2 at) = 0;
};

}  // namespace autoplay
