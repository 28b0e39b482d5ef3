#pragma once
// The analytics service: named events with an ordered list of named parameters.
#include <chrono>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One parameter of an event. A float is kept as the double of its shortest decimal form, so
/// 0.6f is recorded as 0.6 and not as 0.6000000238418579.
struct AnalyticsParam {
  using Value = std::variant<int, double, std::string>;

  AnalyticsParam(std::string param_name, int v) : name(std::move(param_name)), value(v) {}
  AnalyticsParam(std::string param_name, float v);
  AnalyticsParam(std::string param_name, double v) : name(std::move(param_name)), value(v) {}
  AnalyticsParam(std::string param_name, std::string v) : name(std::move(param_name)), value(std::move(v)) {}
  AnalyticsParam(std::string param_name, const char* v) : name(std::move(param_name)), value(std::string(v)) {}

  std::string name;
  Value value;

  bool operator==(const AnalyticsParam&) const = default;
};

using AnalyticsParams = std::vector<AnalyticsParam>;

struct AnalyticsEvent {
  std::chrono::system_clock::time_point time;
  std::string name;
  AnalyticsParams params;
};

class Analytics {
 public:
  virtual ~Analytics() = default;

  /// Records event `name` with `params` in the given order. An empty name is refused with a
  /// logged error. Never fails otherwise: a recorder that cannot write logs that and carries on.
  virtual void log_event(std::string_view name, AnalyticsParams params = {}) = 0;

  /// Every event recorded in this run, oldest first.
  virtual const std::vector<AnalyticsEvent>& events() const = 0;
};

/// One event as a line of JSON without the line break:
/// {"time":"2024-05-01T12:00:00.250Z","event":name,"params":{...}} (time in UTC, milliseconds).
/// Text that is not valid UTF-8 is written with replacement characters.
std::string analytics_event_json(const AnalyticsEvent& event);

}  // namespace engine
