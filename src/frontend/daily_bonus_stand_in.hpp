#pragma once
// Stand-in for the daily bonus controller until the daily bonus lands: the menu activates its
// object and calls its enable routine and strip step; this one only counts the calls.
#include "engine/component.hpp"

namespace frontend {

class DailyBonusStandIn : public engine::Component {
 public:
  int enableRoutineRuns = 0;
  int stripSteps = 0;

  /// The object was activated (the daily bonus's enable routine runs).
  void on_enabled() override { EnableRoutine(); }
  void EnableRoutine() { ++enableRoutineRuns; }
  /// One step of the reward strip's motion.
  void StripStep() { ++stripSteps; }
};

}  // namespace frontend
