#include "render/render_scale.hpp"

#include <algorithm>
#include <cmath>

namespace render {

void RenderScale::configure(float floor, float budget_ms, float ceiling) {
  const float previous_ceiling = ceiling_;
  ceiling_ = std::isfinite(ceiling) ? std::clamp(ceiling, 0.25f, 1.0f) : 1.0f;
  // A new choice of the player's is drawn at once; the budget takes it down again if it must.
  if (ceiling_ != previous_ceiling) reset();
  floor_ = std::isfinite(floor) ? std::clamp(floor, 0.25f, ceiling_) : ceiling_;
  budget_ms_ = std::isfinite(budget_ms) ? budget_ms : 0.0f;
  scale_ = std::clamp(scale_, floor_, ceiling_);
  if (budget_ms_ <= 0.0f) scale_ = ceiling_;
}

void RenderScale::reset() {
  scale_ = ceiling_;
  smoothed_ms_ = 0.0;
  over_ = under_ = settle_ = long_frames_ = 0;
}

void RenderScale::report(double frame_ms) {
  if (budget_ms_ <= 0.0f || !std::isfinite(frame_ms) || frame_ms <= 0.0) return;
  // A hitch (a scene loading, a window moved) says nothing of what drawing costs; but long frames
  // one after another are what drawing costs on a slow machine.
  if (frame_ms > budget_ms_ * kHitchFactor) {
    if (++long_frames_ <= kHitchFrames) return;
  } else {
    long_frames_ = 0;
  }
  smoothed_ms_ = smoothed_ms_ <= 0.0 ? frame_ms : smoothed_ms_ * 0.7 + frame_ms * 0.3;
  // After a change the frames measured are still partly the old ones.
  if (settle_ > 0) {
    --settle_;
    return;
  }
  const double budget = budget_ms_;
  over_ = smoothed_ms_ > budget * 1.05 ? over_ + 1 : 0;
  under_ = smoothed_ms_ < budget * 0.8 ? under_ + 1 : 0;
  if (over_ >= kFramesOver && scale_ > floor_) {
    // The time goes with the pixels, the square of the scale.
    const float wanted = scale_ * static_cast<float>(std::sqrt(budget * 0.95 / smoothed_ms_));
    scale_ = std::clamp(std::min(wanted, scale_ - 0.02f), floor_, ceiling_);
    over_ = under_ = 0;
    settle_ = 3;
    smoothed_ms_ = 0.0;
  } else if (under_ >= kFramesUnder && scale_ < ceiling_) {
    scale_ = std::min(ceiling_, scale_ + kStepUp);
    over_ = under_ = 0;
    settle_ = 3;
    smoothed_ms_ = 0.0;
  }
}

}  // namespace render
