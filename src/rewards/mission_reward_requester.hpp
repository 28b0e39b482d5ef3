#pragma once
// The mission's reward offers as the rewarded videos serve them: the bonus after a mission and
// the health refill after a failure. The offers' component derives from this and keeps its own
// pending flags (`secretReward`, `refillHealth`).
namespace rewards {

class MissionRewardRequester {
 public:
  virtual ~MissionRewardRequester() = default;

  /// A video was watched to the end. Serves the pending bonus (clear the flag, make every bonus
  /// button non-interactive, show and give the bonus), then the pending refill (clear the flag,
  /// make every refill button non-interactive, revive the player). Nothing pending: nothing.
  virtual void OnVideoFinished() = 0;
};

}  // namespace rewards
