/*
 * Keeps a sliding window of recent frame samples and condenses samples into single figures. The
 * window's mean serves a live display, while a benchmark's own list of samples is reduced to
 * medians, which a few slow frames barely move, and written as one line of JSON. Empty input gives
 * zeros in both cases.
 */
#include "platform_sdl/frame_stats.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace client {
namespace {

// Takes its own copy because it sorts. An even count has no middle value, so the two nearest are
// averaged: {4, 1, 3, 2} gives 2.5.
double median_of(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) * 0.5;
}

// Three decimals, so 16.66667 becomes 16.667.
double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

// The newest sample goes in at the back and the oldest leave at the front, so the history runs
// from old to new and never stays above kHistory entries.
void FrameStats::push(const FrameSample& sample) {
  history_.push_back(sample);
  while (history_.size() > kHistory) history_.pop_front();
}

// Only the four times are averaged. Counters and render scale keep their default values in the
// result.
FrameSample FrameStats::average() const {
  FrameSample a;
  if (history_.empty()) return a;
  for (const auto& s : history_) {
    a.logic_ms += s.logic_ms;
    a.physics_ms += s.physics_ms;
    a.render_ms += s.render_ms;
    a.frame_ms += s.frame_ms;
  }
  const double n = static_cast<double>(history_.size());
  a.logic_ms /= n;
  a.physics_ms /= n;
  a.render_ms /= n;
  a.frame_ms /= n;
  return a;
}

// Each time gets its own median, so the result need not match any real frame and its parts need
// not add up to frame_ms. Counters and render scale are left at their defaults; bench_json takes
// their medians itself.
FrameSample median_sample(std::vector<FrameSample> samples) {
  std::vector<double> logic, physics, render, frame;
  for (const auto& s : samples) {
    logic.push_back(s.logic_ms);
    physics.push_back(s.physics_ms);
    render.push_back(s.render_ms);
    frame.push_back(s.frame_ms);
  }
  FrameSample m;
  m.logic_ms = median_of(logic);
  m.physics_ms = median_of(physics);
  m.render_ms = median_of(render);
  m.frame_ms = median_of(frame);
  return m;
}

std::string bench_json(const std::vector<FrameSample>& samples) {
  const FrameSample m = median_sample(samples);
  // `pick` chooses one number from a sample, and everything goes through double so that counts and
  // times share the same median.
  const auto median_count = [&](auto pick) {
    std::vector<double> v;
    v.reserve(samples.size());
    for (const auto& s : samples) v.push_back(static_cast<double>(pick(s)));
    return median_of(std::move(v));
  };
  // The ordered type writes keys in the order they are added here, where the plain one would sort
  // them by name.
  nlohmann::ordered_json j;
  j["frames"] = samples.size();
  j["frame_ms"] = rounded(m.frame_ms);
  j["logic_ms"] = rounded(m.logic_ms);
  j["physics_ms"] = rounded(m.physics_ms);
  j["render_ms"] = rounded(m.render_ms);
  // Worked out from the unrounded median time, with zero guarded: 8 ms gives 125 fps.
  j["fps"] = m.frame_ms > 0.0 ? rounded(1000.0 / m.frame_ms) : 0.0;
  j["render_cpu_ms"] = rounded(median_count([](const FrameSample& s) { return s.counters.cpu_ms; }));
  j["render_scale"] = rounded(median_count([](const FrameSample& s) { return s.render_scale; }));
  // Counts are written as whole numbers. With an even number of frames a median can fall on a
  // half, so 100.5 draw calls become 101.
  const auto count = [&](const char* name, auto pick) { j[name] = std::llround(median_count(pick)); };
  count("draw_calls", [](const FrameSample& s) { return s.counters.draw_calls; });
  count("state_changes", [](const FrameSample& s) { return s.counters.state_changes; });
  count("uniform_uploads", [](const FrameSample& s) { return s.counters.uniform_uploads; });
  count("buffer_uploads", [](const FrameSample& s) { return s.counters.buffer_uploads; });
  count("shadow_passes", [](const FrameSample& s) { return s.counters.shadow_passes; });
  count("fullscreen_passes", [](const FrameSample& s) { return s.counters.fullscreen_passes; });
  count("triangles", [](const FrameSample& s) { return s.counters.triangles; });
  count("instances", [](const FrameSample& s) { return s.counters.instances; });
  count("fragments", [](const FrameSample& s) { return s.counters.fragments; });
  j["overdraw"] = rounded(median_count([](const FrameSample& s) { return s.counters.overdraw(); }));
  return j.dump();
}

}  // namespace client
