// The frame benchmark's one line and the medians behind it, and where the frame-time overlay goes.
#include "platform_sdl/frame_overlay.hpp"
#include "platform_sdl/frame_stats.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace client {
namespace {

// The median is taken for each part separately. Sorted, the logic times are 1, 2, 3 and 50, and
// the middle two average 2.5, so the 50 ms spike barely counts. The medians therefore need not add
// up: 2.5 + 1.5 + 15 is 19, while the frame median is 30.
TEST(FrameStats, TheBenchmarkLineHoldsTheMediansOfEachPart) {
  // Each sample reads logic, physics, render, whole frame, in milliseconds. The even count makes
  // every median an average of two values.
  const std::vector<FrameSample> samples = {
      {1.0, 2.0, 10.0, 13.0}, {3.0, 1.0, 30.0, 34.0}, {2.0, 4.0, 20.0, 26.0}, {50.0, 0.5, 5.0, 55.5}};
  const auto j = nlohmann::json::parse(bench_json(samples));
  EXPECT_EQ(j["frames"], 4);
  EXPECT_DOUBLE_EQ(j["logic_ms"].get<double>(), 2.5);
  EXPECT_DOUBLE_EQ(j["physics_ms"].get<double>(), 1.5);
  EXPECT_DOUBLE_EQ(j["render_ms"].get<double>(), 15.0);
  EXPECT_DOUBLE_EQ(j["frame_ms"].get<double>(), 30.0);
  // The rate comes from the median frame time: 1000 / 30 is 33.333.
  EXPECT_NEAR(j["fps"].get<double>(), 33.333, 0.001);
  EXPECT_EQ(bench_json(samples).find('\n'), std::string::npos) << "one line";
}

TEST(FrameStats, TheOverlayAveragesTheLastFramesOnly) {
  FrameStats stats;
  for (std::size_t i = 0; i < FrameStats::kHistory; ++i) stats.push({100.0, 0.0, 0.0, 100.0});
  // A second full round pushes out every slow sample. A single 100 left behind would lift the
  // logic average above 1.
  for (std::size_t i = 0; i < FrameStats::kHistory; ++i) stats.push({1.0, 2.0, 3.0, 6.0});
  const FrameSample a = stats.average();
  EXPECT_DOUBLE_EQ(a.logic_ms, 1.0);
  EXPECT_DOUBLE_EQ(a.frame_ms, 6.0);
  EXPECT_EQ(stats.history().size(), FrameStats::kHistory);
}

}  // namespace
}  // namespace client

namespace client {
namespace {

TEST(FrameOverlay, ItsLinesStackInsideThePanelAtEverySize) {
  for (const glm::ivec2 size : {glm::ivec2(800, 600), glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(720, 1280),
                                glm::ivec2(500, 700)}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    const FrameOverlayLayout l = frame_overlay_layout(size, {});
    // Listed from top to bottom, because each line is compared with the one before it; a new line
    // must go in at its place on the panel.
    std::vector<engine::Rect> lines = {l.title, l.rows[0], l.rows[1], l.rows[2], l.footer, l.counts[0], l.counts[1], l.graph};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_GE(lines[i].min.x, l.panel.min.x);
      EXPECT_LE(lines[i].max.x, l.panel.max.x);
      EXPECT_GE(lines[i].min.y, l.panel.min.y) << "line " << i << " is cut at the bottom";
      EXPECT_LE(lines[i].max.y, l.panel.max.y);
      // Y grows upwards, so a lower line's top may touch the bottom of the line above, with a
      // small allowance for float rounding.
      if (i > 0) EXPECT_LE(lines[i].max.y, lines[i - 1].min.y + 1e-3f) << "line " << i << " runs into the one above";
    }
    EXPECT_GE(l.panel.min.x, 0.0f);
    EXPECT_GE(l.panel.min.y, 0.0f);
    EXPECT_LE(l.panel.max.x, static_cast<float>(size.x));
    EXPECT_LE(l.panel.max.y, static_cast<float>(size.y));
  }
}

TEST(FrameOverlay, ItTakesTheFirstCornerThatCoversNothing) {
  const glm::ivec2 size{1280, 720};
  const FrameOverlayLayout free = frame_overlay_layout(size, {});
  EXPECT_LT(free.panel.min.x, 100.0f);
  EXPECT_LT(free.panel.min.y, 100.0f) << "bottom-left first";
  // A kill counter in the top-left and links along the bottom-left: the bottom-right is free.
  const std::vector<engine::Rect> hud = {{{24, 618}, {260, 696}}, {{48, 32}, {640, 80}}};
  const FrameOverlayLayout beside = frame_overlay_layout(size, hud);
  EXPECT_GT(beside.panel.min.x, 640.0f);
  EXPECT_LT(beside.panel.min.y, 100.0f);
  for (const auto& r : hud) EXPECT_FALSE(beside.panel.overlaps(r));
  // Everything taken: the place that covers least.
  const std::vector<engine::Rect> full = {{{0, 0}, {1280, 720}}, {{0, 0}, {640, 360}}};
  const FrameOverlayLayout least = frame_overlay_layout(size, full);
  EXPECT_GT(least.panel.min.x, 640.0f) << "not the corner under both";
}

}  // namespace
}  // namespace client
