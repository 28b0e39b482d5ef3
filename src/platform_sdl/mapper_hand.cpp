#include "platform_sdl/mapper_hand.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"
#include "platform_sdl/device_events.hpp"
#include "platform_sdl/game_view.hpp"

namespace client {

using autoplay::DeviceKey;
using autoplay::FingerPhase;
using autoplay::MouseButton;

MapperHand::MapperHand(engine::Engine& engine, KeyBindings bindings, bool touch)
    : engine_(engine), mapper_(engine::Input::of(engine), &engine::UiSystem::of(engine), std::move(bindings)) {
  mapper_.set_touch_mode(touch);
  engine::Input::of(engine).set_touch_screen(touch);
}

void MapperHand::key(DeviceKey key, bool down) { queue_.push_back(key_event(key, down)); }

void MapperHand::mouse_motion(glm::vec2 at, glm::ivec2 delta) { queue_.push_back(motion_event(at, delta, buttons_)); }

void MapperHand::mouse_button(MouseButton button, bool down, glm::vec2 at) {
  const Uint32 mask = SDL_BUTTON(sdl_button_of(button));
  buttons_ = down ? (buttons_ | mask) : (buttons_ & ~mask);
  queue_.push_back(button_event(button, down, at));
}

void MapperHand::finger(int finger, FingerPhase phase, glm::vec2 at) {
  queue_.push_back(finger_event(finger, phase, at, engine::UiSystem::of(engine_).screen_size()));
}

void MapperHand::before_frame() {
  // Headless, the window is the interface's screen (a window keeps the two the same size, drawing
  // a smaller resolution the game asks for at a scale): points and pixels are the same.
  const glm::vec2 size = engine::UiSystem::of(engine_).screen_size();
  mapper_.set_window_size(size, size);
  for (const SDL_Event& e : queue_) {
    mapper_.handle(e);
    ++handled_;
  }
  queue_.clear();
  mapper_.set_play_mode(is_playing(engine_));
  // A window in play holds the mouse (unless the screen is a touch screen); it has the focus here.
  mapper_.set_pointer_captured(mapper_.play_mode() && !mapper_.touch_mode());
  mapper_.update(engine_.clock().real_frame_seconds());
}

}  // namespace client
