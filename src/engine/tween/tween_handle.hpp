#pragma once
// A running tween, as `Tween::move` and the others hand it back: its settings can be chained
// (`Tween::scale_y(panel, 1, 0.2f).set_delay(0.3f).set_ease(Ease::OutBack)`). Settings made
// after the tween has ended do nothing. A handle is valid while its engine lives.
#include "engine/tween/ease.hpp"

#include <cstdint>
#include <functional>

namespace engine {

class Tween;
using TweenId = std::uint64_t;

class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle(Tween* owner, TweenId id) : owner_(owner), id_(id) {}

  TweenId id() const { return id_; }
  bool valid() const { return owner_ && id_ != 0; }
  /// Not yet ended, cancelled or stopped by its target's destruction.
  bool is_running() const;

  /// Seconds before the tween begins; its start value is taken when it begins.
  TweenHandle& set_delay(float seconds);
  TweenHandle& set_ease(Ease ease);
  /// Real time: runs while the game is paused (time scale 0).
  TweenHandle& set_use_real_time(bool real_time = true);
  TweenHandle& set_ignore_time_scale(bool ignore = true) { return set_use_real_time(ignore); }
  /// Runs once, after the last step has put the value exactly at its end.
  TweenHandle& set_on_complete(std::function<void()> on_complete);
  /// Runs after every step with the eased progress (for `Tween::value`, with the value).
  TweenHandle& set_on_update(std::function<void(float)> on_update);
  /// The target is an offset from where the object is when the tween begins. Relative tweens on
  /// the same object add up.
  TweenHandle& set_relative(bool relative = true);
  /// There and back `cycles` times (-1: for ever); it ends where it began.
  TweenHandle& set_loop_ping_pong(int cycles = -1);
  /// From start to end `cycles` times (-1: for ever).
  TweenHandle& set_repeat(int cycles = -1);

  /// Stops the tween where it is; with `finish`, first jumps to the end and runs on_complete.
  void cancel(bool finish = false);

 private:
  Tween* owner_ = nullptr;
  TweenId id_ = 0;
};

}  // namespace engine
