#pragma once
// Analytics kept in memory only, for tests and headless runs.
#include "engine/analytics.hpp"

#include <functional>

namespace engine {

class MemoryAnalytics : public Analytics {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  /// `clock` stamps the events; the default is the system clock.
  explicit MemoryAnalytics(Clock clock = std::chrono::system_clock::now);

  void log_event(std::string_view name, AnalyticsParams params = {}) override;
  const std::vector<AnalyticsEvent>& events() const override { return events_; }

  /// Forgets the events recorded so far.
  void clear() { events_.clear(); }

 private:
  Clock clock_;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
