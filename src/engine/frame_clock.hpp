#pragma once
// The frame clock: game time (scaled by the speed) and real time, as the frame loop advances them.
// Dates (the daily bonus, rentals) read the wall clock instead, never this one.
#include <cstdint>

namespace engine {

class FrameClock {
 public:
  /// Seconds of the current frame in game time; inside a physics step, the physics step.
  float frame_seconds() const { return in_physics_step_ ? physics_step_seconds_ : frame_seconds_; }
  /// Seconds of the current frame in real time (not scaled, not capped).
  float real_frame_seconds() const { return real_frame_seconds_; }
  /// Game seconds since the engine started; stops while the speed is 0.
  double game_seconds() const { return game_seconds_; }
  /// Real seconds since the engine started.
  double real_seconds() const { return real_seconds_; }
  /// Game time at the current physics step.
  double physics_time() const { return physics_time_; }

  float speed() const { return speed_; }
  /// How fast game time runs against real time (the global time scale): 0 stops it.
  void set_speed(float scale) { speed_ = scale < 0.0f ? 0.0f : scale; }

  float physics_step_seconds() const { return physics_step_seconds_; }
  /// The physics step in seconds (the mission scene sets 0.0334).
  void set_physics_step_seconds(float seconds) { if (seconds > 0.0f) physics_step_seconds_ = seconds; }

  /// Longest game-time frame; slower frames are clamped so physics does not spiral.
  float longest_frame_seconds() const { return longest_frame_seconds_; }
  void set_longest_frame_seconds(float seconds) { if (seconds > 0.0f) longest_frame_seconds_ = seconds; }

  std::int64_t frame_count() const { return frame_count_; }
  bool in_physics_step() const { return in_physics_step_; }

 private:
  friend class Engine;

  float speed_ = 1.0f;
  float frame_seconds_ = 0.0f;
  float real_frame_seconds_ = 0.0f;
  float physics_step_seconds_ = 0.02f;
  float longest_frame_seconds_ = 1.0f / 3.0f;
  double game_seconds_ = 0.0;
  double real_seconds_ = 0.0;
  double physics_time_ = 0.0;
  double physics_accumulator_ = 0.0;
  std::int64_t frame_count_ = 0;
  bool in_physics_step_ = false;
};

}  // namespace engine
