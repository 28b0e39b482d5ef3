/*
 * Keeps each named event in memory and appends it as a JSON line until the file first fails; after
 * that, memory only.
 */
#include "engine/file_analytics.hpp"

#include "engine/log.hpp"

namespace engine {

// path_ is declared before out_, so it is ready when the stream opens.
FileAnalytics::FileAnalytics(std::filesystem::path file, Clock clock)
    : path_(std::move(file)), clock_(std::move(clock)), out_(path_, std::ios::app | std::ios::binary) {
  if (!out_) {
    write_failed_ = true;
    log::error("cannot open the analytics file {}; events are kept in memory only", path_.string());
  }
}

void FileAnalytics::log_event(std::string_view name, AnalyticsParams params) {
  if (name.empty()) {
    log::error("analytics event without a name ignored");
    return;
  }
  // Stored first, so a failed write still leaves it in events().
  events_.push_back(AnalyticsEvent{clock_(), std::string(name), std::move(params)});
  if (write_failed_) return;
  out_ << analytics_event_json(events_.back()) << '\n';
  out_.flush();
  if (!out_) {
    write_failed_ = true;
    log::error("cannot write the analytics file {}; further events are kept in memory only", path_.string());
  }
}

}  // namespace engine
