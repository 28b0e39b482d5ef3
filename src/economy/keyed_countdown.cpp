/*
 * Counts down once the saved flag reads 0. While stopped, each frame polls the flag; while
 * running, each frame takes off the frame time, and passing zero writes the flag back to 1 and
 * allows the next start. The text is drawn by a separate routine that ends by itself when the
 * countdown stops.
 */
#include "economy/keyed_countdown.hpp"

#include "engine/engine.hpp"
#include "engine/prefs.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace economy {

std::string KeyedCountdown::format(float seconds_left) {
  // Written as a negation so that NaN also gives "0:00"; 299.7 gives "4:59".
  if (!(seconds_left >= 0.0f)) return "0:00";
  const int whole_minutes = static_cast<int>(std::floor(seconds_left / 60.0f));
  const int secs = std::min(59, static_cast<int>(std::floor(seconds_left - 60.0f * static_cast<float>(whole_minutes))));
  return fmt::format("{}:{:02}", whole_minutes, secs);
}

void KeyedCountdown::on_start() { flag_.write(engine().prefs(), 1); }

void KeyedCountdown::on_frame() {
  engine::Prefs& prefs = engine().prefs();
  if (stop) {
    if (flag_.read(prefs) == 0 && once) {
      once = false;
      startTimer(wait_);
    }
    return;
  }
  timeLeft -= engine().clock().frame_seconds();
  if (timeLeft < 0.0f) {
    stop = true;
    once = true;
    flag_.write(prefs, 1);
    if (engine::Text* t = Statictext.get()) t->text = "0:00";
  }
}

void KeyedCountdown::startTimer(float from) {
  timeLeft = from;
  stop = false;
  // The earlier display routine is ended first, so a restart does not leave two of them writing
  // the same text.
  stop_routine(display_);
  display_ = start_routine(Display());
}

engine::Routine KeyedCountdown::Display() {
  while (!stop) {
    minutes = static_cast<int>(std::floor(timeLeft / 60.0f));
    seconds = std::min(59, static_cast<int>(std::floor(timeLeft - 60.0f * static_cast<float>(minutes))));
    if (engine::Text* t = Statictext.get()) t->text = format(timeLeft);
    co_await engine::wait_seconds(kRefreshSeconds);
  }
}

}  // namespace economy
