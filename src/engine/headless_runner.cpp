#include "engine/headless_runner.hpp"

#include "engine/engine.hpp"

namespace engine {

HeadlessRunner::HeadlessRunner(Engine& engine, std::uint64_t seed, float frame_time)
    : engine_(engine), frame_time_(frame_time > 0.0f ? frame_time : kDefaultFrameTime) {
  engine_.random().set_seed(seed);
  // Headless frames run as fast as the machine allows: the wall clock follows their real time,
  // so the same run sees the same dates and countdowns however fast it goes.
  const FrameClock& clock = engine_.clock();
  engine_.wall_clock().follow([&clock] { return clock.real_seconds(); });
}

void HeadlessRunner::step(int frames) {
  for (int i = 0; i < frames; ++i) {
    engine_.step_frame(frame_time_);
    ++frames_run_;
  }
}

void HeadlessRunner::run_real_seconds(double seconds) {
  const double end = engine_.clock().real_seconds() + seconds - 1e-9;
  while (engine_.clock().real_seconds() < end) step();
}

bool HeadlessRunner::run_game_seconds(double seconds, long long max_frames) {
  const double end = engine_.clock().game_seconds() + seconds - 1e-9;
  for (long long i = 0; i < max_frames; ++i) {
    if (engine_.clock().game_seconds() >= end) return true;
    step();
  }
  return engine_.clock().game_seconds() >= end;
}

bool HeadlessRunner::run_until(const std::function<bool()>& done, long long max_frames) {
  for (long long i = 0; i < max_frames; ++i) {
    step();
    if (done()) return true;
  }
  return false;
}

}  // namespace engine
