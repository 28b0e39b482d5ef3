#pragma once
// The game's log. Messages that the game prints as fixed texts are passed through unchanged.
#include <spdlog/spdlog.h>

// Every log call formats through fmt's vformat_to<char>, a template of some 100 kB of code that
// each file would otherwise compile again; log.cpp instantiates it once for the whole game.
FMT_BEGIN_NAMESPACE
namespace detail {
extern template void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                      basic_format_args<FMT_BUFFER_CONTEXT(char)>, locale_ref);
}  // namespace detail
FMT_END_NAMESPACE

#include <string>
#include <vector>

namespace engine::log {

/// Logger used by every layer ("graylock"); created on first use, writing to standard error.
spdlog::logger& logger();

template <typename... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) { logger().info(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) { logger().warn(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) { logger().error(fmt, std::forward<Args>(args)...); }
template <typename... Args>
void debug(spdlog::format_string_t<Args...> fmt, Args&&... args) { logger().debug(fmt, std::forward<Args>(args)...); }

/// Keeps every line logged while it lives (level and message), so tests can assert on fixed texts.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::vector<std::string>& lines() const;
  bool contains(std::string_view text) const;
 private:
  struct Sink;
  std::shared_ptr<Sink> sink_;
  spdlog::level::level_enum previous_level_;
};

}  // namespace engine::log
