/*
 * Turns an analytics event into one line of JSON. Float parameters are converted to their shortest
 * decimal when the parameter is built, so the writer only has to copy out the stored values and
 * format the time.
 */
#include "engine/analytics.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

// Prints the fewest digits that read back as the same float, then parses them as a double.
// to_chars writes no terminator, and strtod needs one.
double shortest_decimal(float v) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, v);
  *result.ptr = '\0';
  return std::strtod(text, nullptr);
}

std::string utc_timestamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Rounds down rather than towards zero, so the milliseconds stay within 0 to 999 before 1970
  // too: -0.25 s becomes second -1 plus 750 ms.
  const auto milliseconds = floor<std::chrono::milliseconds>(time);
  const auto seconds = floor<std::chrono::seconds>(milliseconds);
  const std::time_t whole = system_clock::to_time_t(seconds);
  std::tm parts{};
  gmtime_r(&whole, &parts);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", parts.tm_year + 1900, parts.tm_mon + 1,
                     parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                     (milliseconds - seconds).count());
}

}  // namespace

AnalyticsParam::AnalyticsParam(std::string param_name, float v)
    : name(std::move(param_name)), value(shortest_decimal(v)) {}

std::string analytics_event_json(const AnalyticsEvent& event) {
  // The ordered type keeps parameters in insertion order, and starting from an object makes an
  // empty list print as {}. A repeated name keeps its first place and takes the last value.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParam& param : event.params)
    std::visit([&](const auto& v) { params[param.name] = v; }, param.value);
  nlohmann::ordered_json line;
  line["time"] = utc_timestamp(event.time);
  line["event"] = event.name;
  line["params"] = std::move(params);
  // Replacing bad UTF-8 keeps a stray byte in a player name from costing the whole event.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
