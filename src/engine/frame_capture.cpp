/*
 * Holds at most one screenshot request until it is taken, and keeps the outcome of the last one
 * reported.
 */
#include "engine/frame_capture.hpp"

#include "engine/engine.hpp"

namespace engine {

FrameCapture& FrameCapture::of(Engine& engine) {
  if (auto* existing = engine.subsystem<FrameCapture>()) return *existing;
  return engine.add_subsystem<FrameCapture>();
}

void FrameCapture::request(std::filesystem::path file) { pending_ = std::move(file); }

std::optional<std::filesystem::path> FrameCapture::take_request() {
  auto out = std::move(pending_);
  // A moved-from optional still has a value, so without this pending() would stay true.
  pending_.reset();
  return out;
}

void FrameCapture::report(bool saved, std::string message) {
  ++served_;
  last_saved_ = saved;
  last_message_ = std::move(message);
}

}  // namespace engine
