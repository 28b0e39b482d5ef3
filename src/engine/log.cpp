/*
 * Creates the shared logger on first use and lets a Capture listen in by adding its own sink to it
 * for as long as it lives.
 */
#include "engine/log.hpp"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <mutex>

FMT_BEGIN_NAMESPACE
namespace detail {
// Pairs with the extern template in the header; without it the calls would not link.
template void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                               basic_format_args<FMT_BUFFER_CONTEXT(char)>, locale_ref);
}  // namespace detail
FMT_END_NAMESPACE

namespace engine::log {

spdlog::logger& logger() {
  static std::shared_ptr<spdlog::logger> instance = [] {
    auto l = spdlog::stderr_color_mt("graylock");
    l->set_pattern("[%l] %v");
    if (const char* level = std::getenv("GRAYLOCK_LOG")) l->set_level(spdlog::level::from_str(level));
    return l;
  }();
  return *instance;
}

struct Capture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<std::string> lines;
 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    // Copies the text, as the message only views it. The payload lacks the "[level]" prefix of the
    // console pattern.
    lines.emplace_back(msg.payload.data(), msg.payload.size());
  }
  void flush_() override {}
};

// The logger's level filters before its sinks do, so it must be lowered for info lines to arrive.
Capture::Capture() : sink_(std::make_shared<Sink>()), previous_level_(logger().level()) {
  // Tests assert on info lines even when GRAYLOCK_LOG asks for less on the console.
  if (previous_level_ > spdlog::level::info) logger().set_level(spdlog::level::info);
  logger().sinks().push_back(sink_);
}

Capture::~Capture() {
  // Nested captures must end in reverse order for the first level to return.
  logger().set_level(previous_level_);
  auto& sinks = logger().sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

const std::vector<std::string>& Capture::lines() const { return sink_->lines; }

bool Capture::contains(std::string_view text) const {
  return std::any_of(sink_->lines.begin(), sink_->lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

}  // namespace engine::log
