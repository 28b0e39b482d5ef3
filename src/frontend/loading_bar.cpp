/*
 * Sweeps a slider up to 100 and back to 0, resting at both ends. The frame step raises _isStop at
 * an end, and the routine started in on_start waits half a second before clearing it.
 */
#include "frontend/loading_bar.hpp"

#include "engine/engine.hpp"

#include <cmath>
#include <string>

namespace frontend {

void LoadingBar::on_start() {
  if (engine::Entity* child = entity().find_child(kTextName))
    loadingCount = child->find<engine::Text>();
  slider = entity().find<engine::Slider>();
  start_routine(PauseRoutine());
}

void LoadingBar::on_frame() {
  if (_isStop || engine().clock().speed() != 1.0f) return;
  engine::Slider* s = slider.get();
  if (!s) return;
  if (!_isMax) {
    // One unit per frame, so the pace follows the frame rate: 100 steps take about 1.7 seconds at
    // 60 frames a second.
    s->set_value(s->value() + 1.0f);
    if (s->value() >= 100.0f) {
      s->set_value(100.0f);
      _isMax = true;
      _isStop = true;
    }
  } else {
    s->set_value(s->value() - 1.0f);
    if (s->value() <= 0.0f) {
      s->set_value(0.0f);
      _isMax = false;
      _isStop = true;
    }
  }
  if (engine::Text* t = loadingCount.get())
    t->text = "LOADING..." + std::to_string(static_cast<int>(std::lround(s->value()))) + "%";
}

engine::Routine LoadingBar::PauseRoutine() {
  while (true) {
    if (_isStop) {
      co_await engine::wait_seconds(0.5);
      _isStop = false;
    }
    co_await engine::next_frame{};
  }
}

}  // namespace frontend
