#pragma once
// The mission's reward offers as the rewarded videos serve them: the bonus after a mission and
// the health refill after a failure. The offers' component derives from this and keeps its own
// pending flags (`secretReward`, `refillHealth`).
namespace rewards {

class MissionRewardRequester {
 public:
  virtual ~MissionRewardRequester() = default;

  /// The video asked for through `purpose` (one of the offers' flags, still set) was watched to
  /// the end. For the bonus: clear the flag, make every bonus button non-interactive, show and give
  /// the bonus; for the refill: clear the flag, make every refill button non-interactive, revive
  /// the player. Any other flag is left alone: one video pays one purpose.
  virtual void OnVideoFinished(bool& purpose) = 0;
};

}  // namespace rewards
