#pragma once
// Game time (scaled by the global time scale) and real time, as the frame loop advances them.
#include <cstdint>

namespace engine {

class Time {
 public:
  /// Seconds of the current frame in game time; inside a physics step, the physics step.
  float delta_time() const { return in_fixed_step_ ? fixed_delta_time_ : delta_time_; }
  /// Seconds of the current frame in real time (not scaled, not capped).
  float unscaled_delta_time() const { return unscaled_delta_time_; }
  /// Game seconds since the engine started; stops while the time scale is 0.
  double time() const { return time_; }
  /// Real seconds since the engine started.
  double unscaled_time() const { return unscaled_time_; }
  double realtime_since_startup() const { return unscaled_time_; }
  /// Game time at the current physics step.
  double fixed_time() const { return fixed_time_; }

  float time_scale() const { return time_scale_; }
  void set_time_scale(float scale) { time_scale_ = scale < 0.0f ? 0.0f : scale; }

  float fixed_delta_time() const { return fixed_delta_time_; }
  /// The physics step in seconds (the mission scene sets 0.0334).
  void set_fixed_delta_time(float seconds) { if (seconds > 0.0f) fixed_delta_time_ = seconds; }

  /// Longest game-time frame; slower frames are clamped so physics does not spiral.
  float maximum_delta_time() const { return maximum_delta_time_; }
  void set_maximum_delta_time(float seconds) { if (seconds > 0.0f) maximum_delta_time_ = seconds; }

  std::int64_t frame_count() const { return frame_count_; }
  bool in_fixed_step() const { return in_fixed_step_; }

 private:
  friend class Engine;

  float time_scale_ = 1.0f;
  float delta_time_ = 0.0f;
  float unscaled_delta_time_ = 0.0f;
  float fixed_delta_time_ = 0.02f;
  float maximum_delta_time_ = 1.0f / 3.0f;
  double time_ = 0.0;
  double unscaled_time_ = 0.0;
  double fixed_time_ = 0.0;
  double fixed_accumulator_ = 0.0;
  std::int64_t frame_count_ = 0;
  bool in_fixed_step_ = false;
};

}  // namespace engine
