#include "platform_sdl/frame_stats.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace client {
namespace {

double median_of(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) * 0.5;
}

double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }

}  // namespace

void FrameStats::push(const FrameSample& sample) {
  history_.push_back(sample);
  while (history_.size() > kHistory) history_.pop_front();
}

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

FrameSample median_sample(std::vector<FrameSample> samples) {
  std::vector<double> logic, physics, render, frame;
  for (const auto& s : samples) {
    logic.push_back(s.logic_ms);
    physics.push_back(s.physics_ms);
    render.push_back(s.render_ms);
    frame.push_back(s.frame_ms);
  }
  return {median_of(logic), median_of(physics), median_of(render), median_of(frame)};
}

std::string bench_json(const std::vector<FrameSample>& samples) {
  const FrameSample m = median_sample(samples);
  nlohmann::ordered_json j;
  j["frames"] = samples.size();
  j["frame_ms"] = rounded(m.frame_ms);
  j["logic_ms"] = rounded(m.logic_ms);
  j["physics_ms"] = rounded(m.physics_ms);
  j["render_ms"] = rounded(m.render_ms);
  j["fps"] = m.frame_ms > 0.0 ? rounded(1000.0 / m.frame_ms) : 0.0;
  return j.dump();
}

}  // namespace client
