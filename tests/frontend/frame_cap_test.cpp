// The frame cap: the rate always, the resolution only for a target density (the screen itself
// refuses a reported density of 0, which the cap would divide by).
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/quality.hpp"
#include "frontend/frame_cap.hpp"

#include <gtest/gtest.h>

namespace {

struct CapCase {
  float display_dpi;
  float target_dpi;
  glm::ivec2 size;
};

TEST(FrameCap, CapsTheRateAndLowersTheResolutionOnlyFromAKnownDensity) {
  const CapCase cases[] = {
      {96.0f, 48.0f, {640, 360}}, {120.0f, 60.0f, {640, 360}}, {96.0f, 0.0f, {1280, 720}},
  };
  for (const CapCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.display_dpi << " dpi, target " << c.target_dpi);
    engine::Engine engine;
    engine::Screen& screen = engine::Screen::of(engine);
    screen.report_window_size(1280, 720);
    screen.report_dpi(c.display_dpi);
    auto& cap = engine.create_entity("FrameCap").add<frontend::FrameCap>();
    cap.frameRate = 30;
    cap.targetDPI = c.target_dpi;
    cap.on_create();
    EXPECT_EQ(engine::Quality::of(engine).target_frame_rate(), 30);
    EXPECT_EQ(engine::Quality::of(engine).vsync_count(), 0);
    EXPECT_EQ(screen.width(), c.size.x);
    EXPECT_EQ(screen.height(), c.size.y);
  }
}

}  // namespace
