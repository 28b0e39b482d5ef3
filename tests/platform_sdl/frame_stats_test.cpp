// The frame benchmark's one line and the medians behind it.
#include "platform_sdl/frame_stats.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace client {
namespace {

TEST(FrameStats, TheBenchmarkLineHoldsTheMediansOfEachPart) {
  const std::vector<FrameSample> samples = {
      {1.0, 2.0, 10.0, 13.0}, {3.0, 1.0, 30.0, 34.0}, {2.0, 4.0, 20.0, 26.0}, {50.0, 0.5, 5.0, 55.5}};
  const auto j = nlohmann::json::parse(bench_json(samples));
  EXPECT_EQ(j["frames"], 4);
  EXPECT_DOUBLE_EQ(j["logic_ms"].get<double>(), 2.5);
  EXPECT_DOUBLE_EQ(j["physics_ms"].get<double>(), 1.5);
  EXPECT_DOUBLE_EQ(j["render_ms"].get<double>(), 15.0);
  EXPECT_DOUBLE_EQ(j["frame_ms"].get<double>(), 30.0);
  EXPECT_NEAR(j["fps"].get<double>(), 33.333, 0.001);
  EXPECT_EQ(bench_json(samples).find('\n'), std::string::npos) << "one line";
}

TEST(FrameStats, TheOverlayAveragesTheLastFramesOnly) {
  FrameStats stats;
  for (std::size_t i = 0; i < FrameStats::kHistory; ++i) stats.push({100.0, 0.0, 0.0, 100.0});
  for (std::size_t i = 0; i < FrameStats::kHistory; ++i) stats.push({1.0, 2.0, 3.0, 6.0});
  const FrameSample a = stats.average();
  EXPECT_DOUBLE_EQ(a.logic_ms, 1.0);
  EXPECT_DOUBLE_EQ(a.frame_ms, 6.0);
  EXPECT_EQ(stats.history().size(), FrameStats::kHistory);
}

}  // namespace
}  // namespace client
