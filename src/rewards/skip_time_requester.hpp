#pragma once
// The daily-bonus timer as the rewarded videos serve it: a finished video ends its wait.
namespace rewards {

class SkipTimeRequester {
 public:
  virtual ~SkipTimeRequester() = default;

  /// A video is being watched to end the running daily-bonus wait.
  bool skipTime = false;
  /// Ends the running wait (called once per finished video while `skipTime` is set).
  virtual void SkipTime() = 0;
};

}  // namespace rewards
