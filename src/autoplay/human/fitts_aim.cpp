#include "autoplay/human/fitts_aim.hpp"

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// The smooth stroke of a practised hand: position over the stroke's time, from 0 to 1, with no
// jerk at either end.
float minimum_jerk(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * t * (10.0f + t * (-15.0f + 6.0f * t));
}

// Seen targets older than this are of no more use to the eye.
constexpr double kSeenMemory = 0.5;

}  // namespace

FittsAim::FittsAim(std::uint64_t seed) : random_(seed) {}

FittsAim::FittsAim(std::uint64_t seed, const Settings& s) : settings(s), random_(seed) {}

double FittsAim::movement_time(double distance, double width, const Settings& s) {
  const double w = std::max(width, 1e-6);
  return s.intercept + s.slope * std::log2(std::max(distance, 0.0) / w + 1.0);
}

float FittsAim::normal() {
  // Four uniform draws make a bell close enough for a hand, and every draw stays the game's own.
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) sum += random_.value();
  return (sum - 2.0f) * 1.7320508f;
}

void FittsAim::retarget() { retarget_ = true; }

void FittsAim::rest() {
  phase_ = Phase::Idle;
  retarget_ = true;
  seen_.clear();
}

glm::vec2 FittsAim::perceived(double now) const {
  if (seen_.empty()) return glm::vec2(0.0f);
  const double when = now - settings.feedback_lag;
  // The latest sighting at least a lag old; the oldest one kept while the eye is still catching up.
  const Seen* best = &seen_.front();
  for (const Seen& s : seen_) {
    if (s.time > when + 1e-9) break;
    best = &s;
  }
  return best->offset - (moved_ - best->moved);
}

void FittsAim::begin_stroke(glm::vec2 toward, float width, double now) {
  const float distance = glm::length(toward);
  const float w = std::max(width, 1e-4f);
  ++strokes_;
  phase_ = Phase::Stroke;
  stroke_start_ = now;
  stroke_seconds_ = std::max(movement_time(distance, w, settings) * settings.stroke_share, 1e-3);
  stroke_done_ = 0.0f;
  const glm::vec2 along = distance > 1e-6f ? toward / distance : glm::vec2(1.0f, 0.0f);
  const glm::vec2 across(-along.y, along.x);
  const float overshoot = settings.overshoot_mean + settings.overshoot_spread * normal();
  stroke_to_ = toward * (1.0f + overshoot) + along * (settings.landing_spread * w * normal() * 0.5f) +
               across * (settings.landing_spread * w * normal());
}

glm::vec2 FittsAim::step(glm::vec2 offset, float width, double now, float dt) {
  const float w = std::max(width, 1e-4f);
  seen_.push_back({now, offset, moved_});
  while (seen_.size() > 2 && seen_[1].time < now - kSeenMemory) seen_.pop_front();
  if (retarget_) {
    // A new target is seen for the first time now; the stroke is aimed at what the eye has.
    retarget_ = false;
    seen_.clear();
    seen_.push_back({now, offset, moved_});
    begin_stroke(offset, w, now);
  }
  if (phase_ == Phase::Correcting) {
    // Far off now (the target jumped, or the stroke went badly wrong): a fresh stroke.
    const glm::vec2 error = perceived(now);
    if (glm::length(error) > settings.restroke_widths * w) begin_stroke(error, w, now);
  }
  glm::vec2 motion(0.0f);
  if (phase_ == Phase::Stroke) {
    const float done = minimum_jerk(static_cast<float>((now + dt - stroke_start_) / stroke_seconds_));
    motion = stroke_to_ * (done - stroke_done_);
    stroke_done_ = done;
    if (done >= 1.0f) phase_ = Phase::Correcting;
  } else {
    phase_ = Phase::Correcting;
    const float share = 1.0f - std::exp(-settings.correction_rate * std::max(dt, 0.0f));
    motion = perceived(now) * share + glm::vec2(normal(), normal()) * (settings.tremor * w);
  }
  moved_ += motion;
  return motion;
}

}  // namespace autoplay
