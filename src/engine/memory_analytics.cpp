/*
 * Stamps named events with the injected clock and appends them to memory; a nameless one is
 * dropped before the clock is read.
 */
#include "engine/memory_analytics.hpp"

#include "engine/log.hpp"

namespace engine {

MemoryAnalytics::MemoryAnalytics(Clock clock) : clock_(std::move(clock)) {}

void MemoryAnalytics::log_event(std::string_view name, AnalyticsParams params) {
  if (name.empty()) {
    log::error("analytics event without a name ignored");
    return;
  }
  events_.push_back(AnalyticsEvent{clock_(), std::string(name), std::move(params)});
}

}  // namespace engine
