#pragma once
// A list of timed input events that a test or the autoplay player plays through `Input::play`.
// Times count real seconds (input goes on while the game is paused) from the first frame of the
// script; frame steps count frames from that frame (frame 0 is the first).
//
//   engine::InputScript script;
//   script.hold(0.5, "Fire", 1.0).tap(2.0, "R").axis(2.5, "Horizontal", 1.0f);
//   engine::Input::of(engine).play(std::move(script));
#include "engine/input/input_event.hpp"

#include <string>
#include <vector>

namespace engine {

class InputScript {
 public:
  struct Step {
    bool by_frame = false;
    double seconds = 0.0;   // when !by_frame
    long long frame = 0;    // when by_frame
    InputEvent event;
  };

  /// Adds `event` at `seconds` after the start. Negative or non-finite times are logged and
  /// treated as 0.
  InputScript& at(double seconds, InputEvent event);
  /// Adds `event` on the `frame`-th frame of the script (0 = the first). Negative: 0.
  InputScript& at_frame(long long frame, InputEvent event);

  InputScript& press(double seconds, std::string button);
  InputScript& release(double seconds, std::string button);
  InputScript& tap(double seconds, std::string button);
  /// Press at `seconds`, release `duration` seconds later.
  InputScript& hold(double seconds, std::string button, double duration);
  InputScript& axis(double seconds, std::string axis, float value);
  InputScript& axis_delta(double seconds, std::string axis, float delta);
  InputScript& pointer_down(double seconds, int id, glm::vec2 position);
  InputScript& pointer_move(double seconds, int id, glm::vec2 position);
  InputScript& pointer_up(double seconds, int id, glm::vec2 position);

  /// Time-based steps sorted by time, then frame-based ones by frame (each stable).
  const std::vector<Step>& steps() const { return steps_; }
  bool empty() const { return steps_.empty(); }
  /// Time of the last time-based step (0 when there is none).
  double duration() const;

 private:
  void insert(Step step);
  std::vector<Step> steps_;
};

}  // namespace engine
