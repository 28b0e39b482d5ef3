#pragma once
// A minutes-and-seconds countdown widget started through a saved flag: it writes the flag 1 when
// it starts and when its countdown has run out, and starts counting down as soon as anyone writes
// the flag 0. The display is refreshed five times a second ("4:59"), and shows "0:00" at the end.
// `StaticTime` (120 s, "StaticAllow") and `VideoTime` (300 s, "VideoAllow") are the two kinds.
#include "core/saved_keys.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/ui/text.hpp"

#include <string>

namespace economy {

class KeyedCountdown : public engine::Component {
 public:
  static constexpr double kRefreshSeconds = 0.2;

  engine::WeakRef<engine::Text> Statictext;
  float timeLeft = 300.0f;
  bool stop = true;
  int minutes = 0;
  int seconds = 0;
  bool once = true;

  void on_start() override;
  void on_frame() override;
  /// Starts a countdown of `from` seconds.
  void startTimer(float from);

  /// "m:ss" of a number of seconds (seconds capped at 59, "0:00" once below zero).
  static std::string format(float seconds_left);

 protected:
  KeyedCountdown(core::keys::IntKey flag, float wait) : flag_(flag), wait_(wait) {}

 private:
  engine::Routine Display();

  core::keys::IntKey flag_;
  float wait_;
  engine::RoutineId display_ = 0;
};

}  // namespace economy
