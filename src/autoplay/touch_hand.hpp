#pragma once
// The autoplay player's finger: taps the screen through the engine's input, exactly as a touch
// would arrive from a device (a press on one frame, the release on the next), so the interface
// routes it and every component that watches the pointers sees it.
#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace autoplay {

class TouchHand {
 public:
  /// A finger id no device uses, so the player's taps never join a real finger's gesture.
  static constexpr int kFingerId = 27;

  /// Puts the finger down at `at` (screen pixels, origin bottom-left); it lifts one frame later.
  /// Ignored while a tap is still under way.
  bool tap(engine::Engine& engine, glm::vec2 at);
  /// Lifts a finger put down on an earlier frame. Called once after every frame.
  void after_frame(engine::Engine& engine);
  /// A tap is still under way (down, not yet lifted or not yet applied).
  bool busy() const { return state_ != State::Idle; }
  int taps() const { return taps_; }

 private:
  enum class State { Idle, Down, Lifting };
  State state_ = State::Idle;
  glm::vec2 at_{0.0f};
  int taps_ = 0;
};

}  // namespace autoplay
