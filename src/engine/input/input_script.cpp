/*
 * Builds the sorted step list that Input plays. The named helpers wrap their arguments in an event
 * and pass it to at(), which corrects a bad time and hands the step to insert(); at_frame() does
 * the same for frame steps. Since insert() keeps the order, steps may be added in any sequence.
 */
#include "engine/input/input_script.hpp"

#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

InputScript& InputScript::at(double seconds, InputEvent event) {
  // The event is kept, only its time changes. A NaN or infinite time would never fall due, and the
  // script would never finish.
  if (!std::isfinite(seconds) || seconds < 0.0) {
    log::error("input script: step time {} is not a time from the start; using 0", seconds);
    seconds = 0.0;
  }
  insert({false, seconds, 0, std::move(event)});
  return *this;
}

InputScript& InputScript::at_frame(long long frame, InputEvent event) {
  if (frame < 0) {
    log::error("input script: step frame {} is before the start; using 0", frame);
    frame = 0;
  }
  insert({true, 0.0, frame, std::move(event)});
  return *this;
}

void InputScript::insert(Step step) {
  // Keep the order the player applies them in: time steps by time, then frame steps by frame.
  auto after = [](const Step& a, const Step& b) {
    if (a.by_frame != b.by_frame) return a.by_frame;
    return a.by_frame ? a.frame > b.frame : a.seconds > b.seconds;
  };
  // Inserting before the first later step puts equal times in the order they were added: a second
  // step at 0.5 goes behind the first and ahead of one at 1.0.
  auto it = std::find_if(steps_.begin(), steps_.end(), [&](const Step& s) { return after(s, step); });
  steps_.insert(it, std::move(step));
}

InputScript& InputScript::press(double seconds, std::string button) {
  return at(seconds, InputEvent::press(std::move(button)));
}
InputScript& InputScript::release(double seconds, std::string button) {
  return at(seconds, InputEvent::release(std::move(button)));
}
InputScript& InputScript::tap(double seconds, std::string button) {
  return at(seconds, InputEvent::tap(std::move(button)));
}
InputScript& InputScript::hold(double seconds, std::string button, double duration) {
  at(seconds, InputEvent::press(button));
  // A negative duration counts as 0; the release then shares the press's time but stays behind it.
  return at(seconds + std::max(0.0, duration), InputEvent::release(std::move(button)));
}
InputScript& InputScript::axis(double seconds, std::string axis, float value) {
  return at(seconds, InputEvent::axis(std::move(axis), value));
}
InputScript& InputScript::axis_delta(double seconds, std::string axis, float delta) {
  return at(seconds, InputEvent::axis_delta(std::move(axis), delta));
}
InputScript& InputScript::pointer_down(double seconds, int id, glm::vec2 position) {
  return at(seconds, InputEvent::pointer_down(id, position));
}
InputScript& InputScript::pointer_move(double seconds, int id, glm::vec2 position) {
  return at(seconds, InputEvent::pointer_move(id, position));
}
InputScript& InputScript::pointer_up(double seconds, int id, glm::vec2 position) {
  return at(seconds, InputEvent::pointer_up(id, position));
}

double InputScript::duration() const {
  // Frame steps have no time in seconds, so a script made only of them gives 0.
  double last = 0.0;
  for (const auto& s : steps_)
    if (!s.by_frame) last = std::max(last, s.seconds);
  return last;
}

}  // namespace engine
