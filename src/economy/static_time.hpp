#pragma once
// A two-minute wait shown as "m:ss", started by writing "StaticAllow" 0 (see KeyedCountdown).
// No screen of the menu starts one today; it is kept for layouts that show a static wait.
#include "economy/keyed_countdown.hpp"

namespace economy {

class StaticTime : public KeyedCountdown {
 public:
  static constexpr float kWait = 120.0f;
  StaticTime() : KeyedCountdown(core::keys::kStaticAllow, kWait) {}
};

}  // namespace economy
