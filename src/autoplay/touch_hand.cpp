#include "autoplay/touch_hand.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"

namespace autoplay {

bool TouchHand::tap(engine::Engine& engine, glm::vec2 at) {
  if (state_ != State::Idle) return false;
  engine::Input::of(engine).pointer_down(kFingerId, at);
  at_ = at;
  state_ = State::Down;
  ++taps_;
  return true;
}

void TouchHand::after_frame(engine::Engine& engine) {
  switch (state_) {
    case State::Idle:
      break;
    case State::Down:
      // The press was applied at the start of the frame just run; the release goes in for the next.
      engine::Input::of(engine).pointer_up(kFingerId, at_);
      state_ = State::Lifting;
      break;
    case State::Lifting:
      state_ = State::Idle;
      break;
  }
}

}  // namespace autoplay
