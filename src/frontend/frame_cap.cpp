/*
 * Sets the frame rate, then scales the resolution by the wanted density over the display's,
 * leaving the resolution alone when either density or the resulting size is unusable.
 */
#include "frontend/frame_cap.hpp"

#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/quality.hpp"

#include <cmath>

namespace frontend {

void FrameCap::on_create() {
  engine::Quality& quality = engine::Quality::of(engine());
  quality.set_vsync_count(0);
  quality.set_target_frame_rate(frameRate);
  engine::Screen& screen = engine::Screen::of(engine());
  const float dpi = screen.dpi();
  // The negated comparison also turns away NaN, which `targetDPI <= 0` would let through.
  if (!(targetDPI > 0.0f) || !std::isfinite(targetDPI)) return;
  // A display that does not know its density would divide by zero: its resolution is kept.
  if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
    engine::log::warn("the display reports no density; its resolution is kept");
    return;
  }
  // Wanting 160 on a 320 display turns 1920 by 1080 into 960 by 540.
  newWidth = static_cast<int>(targetDPI * static_cast<float>(screen.width()) / dpi);
  newHeight = static_cast<int>(targetDPI * static_cast<float>(screen.height()) / dpi);
  if (newWidth < 1 || newHeight < 1) return;
  screen.set_resolution(newWidth, newHeight, false);
}

}  // namespace frontend
