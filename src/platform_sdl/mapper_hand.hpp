#pragma once
// The human-limited player's hands without a window: each action becomes the SDL event a device
// would have made, queued as SDL queues it, and at the start of the next frame handed to the
// client's own InputMapper, which then switches between play and the menus exactly as the window's
// loop does. So a headless run hears the player through the same mapping as a person at the desk.
#include "autoplay/human/device_hand.hpp"
#include "platform_sdl/input_mapper.hpp"
#include "platform_sdl/key_bindings.hpp"

#include <SDL2/SDL.h>

#include <vector>

namespace engine {
class Engine;
}

namespace client {

class MapperHand final : public autoplay::DeviceHand {
 public:
  /// `touch`: the screen is a touch screen (the on-screen controls show and fingers drive them).
  MapperHand(engine::Engine& engine, KeyBindings bindings, bool touch);

  void key(autoplay::DeviceKey key, bool down) override;
  void mouse_motion(glm::vec2 at, glm::ivec2 delta) override;
  void mouse_button(autoplay::MouseButton button, bool down, glm::vec2 at) override;
  void finger(int finger, autoplay::FingerPhase phase, glm::vec2 at) override;

  /// Before every frame: the events made since the last frame go to the mapper, then the mapper
  /// learns whether a mission is being played, as the window's loop does after polling.
  void before_frame();

  const InputMapper& mapper() const { return mapper_; }
  /// Events handed to the mapper so far.
  long long events_handled() const { return handled_; }

 private:
  engine::Engine& engine_;
  InputMapper mapper_;
  std::vector<SDL_Event> queue_;
  Uint32 buttons_ = 0;
  long long handled_ = 0;
};

}  // namespace client
