/*
 * Stores quality and frame pacing choices, forcing each into its valid range.
 */
#include "engine/quality.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Quality& Quality::of(Engine& engine) {
  if (auto* quality = engine.subsystem<Quality>()) return *quality;
  return engine.add_subsystem<Quality>();
}

void Quality::set_level(int level, bool apply_expensive_changes) {
  const int clamped = std::clamp(level, 0, kLevelCount - 1);
  if (clamped != level) log::warn("quality level {} is outside 0 to {}; using {}", level, kLevelCount - 1, clamped);
  level_ = clamped;
  expensive_changes_ = apply_expensive_changes;
  // Counts up even when the level stays the same, so a repeated request is also seen as a change.
  ++revision_;
}

void Quality::set_graphics_level(int level) { graphics_level_ = std::clamp(level, 0, kLevelCount - 1); }

void Quality::set_vsync_count(int count) {
  const int clamped = std::clamp(count, 0, 4);
  if (clamped != count) log::warn("vertical sync count {} is outside 0 to 4; using {}", count, clamped);
  vsync_count_ = clamped;
}

void Quality::set_target_frame_rate(int frames_per_second) {
  // Zero and negative rates collapse to one value: 0 and -5 are both stored as -1.
  target_frame_rate_ = frames_per_second > 0 ? frames_per_second : kPlatformFrameRate;
}

void Quality::set_render_scale(float scale) {
  // Needed before the clamp, which would let NaN through; infinities are dropped too, and the
  // previous scale stays.
  if (!std::isfinite(scale)) return;
  render_scale_ = std::clamp(scale, kMinRenderScale, 1.0f);
}

}  // namespace engine
