/*
 * Counts the time down by frame while a separate routine redraws the text and bar at its own
 * interval. Both heed the shared stop flag, which startTimer clears.
 */
#include "economy/update_time.hpp"

#include "economy/keyed_countdown.hpp"
#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>

namespace economy {

void UpdateTime::on_frame() {
  if (stop) return;
  timeLeft -= engine().clock().frame_seconds();
  // Display leaves its loop once stop is set, so the final text and full bar are written here.
  if (timeLeft < 0.0f) {
    stop = true;
    if (engine::Text* t = text.get()) t->text = "0:00";
    if (engine::Image* bar = timeBar.get()) bar->set_fill_amount(1.0f);
  }
}

void UpdateTime::startTimer(float from, float initialTime) {
  timeLeft = from;
  // With 90 left of 300 the bar starts at 1 - 90 / 300 = 0.7.
  initialTimer = initialTime > 0.0f ? initialTime : from;
  stop = false;
  stop_routine(display_);
  display_ = start_routine(Display());
}

engine::Routine UpdateTime::Display() {
  while (!stop) {
    minutes = static_cast<int>(std::floor(timeLeft / 60.0f));
    seconds = std::min(59, static_cast<int>(std::floor(timeLeft - 60.0f * static_cast<float>(minutes))));
    if (engine::Text* t = text.get()) t->text = KeyedCountdown::format(timeLeft);
    if (engine::Image* bar = timeBar.get())
      bar->set_fill_amount(initialTimer > 0.0f ? 1.0f - timeLeft / initialTimer : 1.0f);
    co_await engine::wait_seconds(KeyedCountdown::kRefreshSeconds);
  }
}

}  // namespace economy
