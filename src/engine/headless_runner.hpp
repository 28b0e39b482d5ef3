#pragma once
// Steps an engine with a fixed frame time, without a window: tests, autoplay, tools and benchmarks
// all run whole scenes through it, deterministically for a given seed.
#include <cstdint>
#include <functional>

namespace engine {

class Engine;

class HeadlessRunner {
 public:
  static constexpr float kDefaultFrameTime = 1.0f / 60.0f;

  /// Seeds the engine's random source and steps frames of `frame_time` real seconds; the engine's
  /// wall clock runs on the frames' real time from then on.
  HeadlessRunner(Engine& engine, std::uint64_t seed = 0, float frame_time = kDefaultFrameTime);

  float frame_time() const { return frame_time_; }
  void step(int frames = 1);
  /// Steps until `seconds` of real time have passed (game time may pass slower or not at all).
  void run_real_seconds(double seconds);
  /// Steps until `seconds` of game time have passed, or `max_frames` frames; answers whether it got there.
  bool run_game_seconds(double seconds, long long max_frames = 1'000'000);
  /// Steps until `done()` answers true (checked after each frame), at most `max_frames` frames.
  bool run_until(const std::function<bool()>& done, long long max_frames = 1'000'000);
  long long frames_run() const { return frames_run_; }

 private:
  Engine& engine_;
  float frame_time_;
  long long frames_run_ = 0;
};

}  // namespace engine
