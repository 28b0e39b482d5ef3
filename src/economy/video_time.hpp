#pragma once
// The five-minute wait between free-supply videos, shown as "m:ss" on the free-supply buttons.
// A free-supply request writes "VideoAllow" 0, which starts it; the buttons work again once it has
// written "VideoAllow" 1 (see KeyedCountdown and MainMenuReward).
#include "economy/keyed_countdown.hpp"

namespace economy {

class VideoTime : public KeyedCountdown {
 public:
  static constexpr float kWait = 300.0f;
  VideoTime() : KeyedCountdown(core::keys::kVideoAllow, kWait) {}
};

}  // namespace economy
