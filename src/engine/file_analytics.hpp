#pragma once
// Analytics recorded locally: one JSON object per line in a file of the data directory.
#include "engine/analytics.hpp"

#include <filesystem>
#include <fstream>
#include <functional>

namespace engine {

inline constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";

class FileAnalytics : public Analytics {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  /// Appends to `file` (typically platform_data_directory() / kAnalyticsFileName), creating it.
  /// When it cannot be opened the error is logged once and events are kept in memory only.
  explicit FileAnalytics(std::filesystem::path file, Clock clock = std::chrono::system_clock::now);

  /// Writes the event's line (see analytics_event_json) and flushes it, so a crash loses no event.
  void log_event(std::string_view name, AnalyticsParams params = {}) override;
  const std::vector<AnalyticsEvent>& events() const override { return events_; }

  const std::filesystem::path& file() const { return path_; }

 private:
  std::filesystem::path path_;
  Clock clock_;
  std::ofstream out_;
  bool write_failed_ = false;
  std::vector<AnalyticsEvent> events_;
};

}  // namespace engine
