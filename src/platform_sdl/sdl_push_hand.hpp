#pragma once
// The human-limited player's hands in a window: each action is pushed onto SDL's event queue as
// the event a device would have made, and the client's loop polls it with every other event.
#include "autoplay/human/device_hand.hpp"

#include <SDL2/SDL.h>

namespace client {

class SdlPushHand final : public autoplay::DeviceHand {
 public:
  void key(autoplay::DeviceKey key, bool down) override;
  void mouse_motion(glm::vec2 at, glm::ivec2 delta) override;
  void mouse_button(autoplay::MouseButton button, bool down, glm::vec2 at) override;
  void finger(int finger, autoplay::FingerPhase phase, glm::vec2 at) override;

  /// Events pushed so far, and the ones SDL refused (its queue was full).
  long long pushed() const { return pushed_; }
  long long refused() const { return refused_; }

 private:
  /// The game's window (the one drawing), or null before it opens.
  static SDL_Window* window();
  /// Window pixels (what the player sees) to the window's points (what SDL events carry).
  static glm::vec2 to_points(SDL_Window* window, glm::vec2 pixels);
  void push(SDL_Event event);

  Uint32 buttons_ = 0;
  long long pushed_ = 0;
  long long refused_ = 0;
};

}  // namespace client
