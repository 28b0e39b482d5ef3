#pragma once
// Where each frame's time goes: the game's own work (logic), its physics steps and the drawing,
// with what the drawing cost in calls, state changes, uploads, passes and fragments. Kept for the
// frame-time overlay and summed up by the frame benchmark.
#include "render/render_counters.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace client {

struct FrameSample {
  double logic_ms = 0.0;
  double physics_ms = 0.0;
  double render_ms = 0.0;
  /// The whole frame, loop to loop.
  double frame_ms = 0.0;
  /// What the renderer counted, and the render scale it drew at.
  render::RenderCounters counters;
  float render_scale = 1.0f;
};

class FrameStats {
 public:
  static constexpr std::size_t kHistory = 120;

  void push(const FrameSample& sample);
  /// The mean of the last frames (all zero before the first).
  FrameSample average() const;
  const std::deque<FrameSample>& history() const { return history_; }

 private:
  std::deque<FrameSample> history_;
};

/// The median of each part over `samples` (the frame time's own median, not a sum of medians).
FrameSample median_sample(std::vector<FrameSample> samples);
/// The benchmark's one line: {"frames":N,"frame_ms":..,"logic_ms":..,"physics_ms":..,"render_ms":..,"fps":..,
/// then the medians of the renderer's counts: "render_cpu_ms", "render_scale", "draw_calls",
/// "state_changes", "uniform_uploads", "buffer_uploads", "shadow_passes", "fullscreen_passes",
/// "triangles", "instances", "fragments" (-1 where the driver cannot count them) and "overdraw"}.
std::string bench_json(const std::vector<FrameSample>& samples);

}  // namespace client
