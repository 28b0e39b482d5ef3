#pragma once
// The daily bonus's wait: before today's rung can be claimed, its countdown (60 s to 300 s) runs
// against the wall clock from the first time the panel opens that day, across restarts of the
// game. A rewarded video ends the wait at once. The whole remaining time is compared, and a clock
// set back never makes the wait longer than the day's countdown.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/text.hpp"
#include "engine/wall_clock.hpp"
#include "rewards/skip_time_requester.hpp"

namespace economy {

class TimeManager : public engine::Component, public rewards::SkipTimeRequester {
 public:
  static inline engine::WeakRef<TimeManager> Instance;

  engine::WeakRef<engine::Text> timeText;
  engine::WeakRef<engine::Entity> noVideoPanel;
  /// End and start of the running countdown.
  engine::WallSeconds nextTime = 0.0;
  engine::WallSeconds lastTime = 0.0;
  int duration = 0;
  /// The time left at the last step, in seconds.
  double t = 0.0;

  /// Registers as the one instance; a second one destroys its own object.
  void on_create() override;

  /// Starts the countdown of the day in "DailyBonus".
  void Init();
  /// Ends the running wait at once (a finished rewarded video, or the countdown run out).
  void SkipTime() override;
  /// The watch-video button: a rewarded video skips the wait.
  void WatchVideoButton();

  /// The countdown's length for a ladder day (0 outside 1 to 7).
  static int countdown_of(int day);
  /// "h:mm:ss" of whole seconds (negative parts show as they are, as a countdown that ran out does).
  static std::string format(double seconds);
  bool is_counting() const { return is_routine_running(routine_); }
  /// The day being counted down.
  int day() const { return day_; }

 private:
  engine::Routine Countdown();
  void save_moments();
  /// The wait is over: the day may be claimed.
  void finish();

  int day_ = 0;
  engine::RoutineId routine_ = 0;
};

}  // namespace economy
