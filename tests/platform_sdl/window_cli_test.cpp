// The game's window options on the command line, run as the real program: bad values refused
// with a clear message, a screenshot of the end of a run, the frame benchmark's one JSON line,
// and the headless fallback when there is no display.
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// Sets (or clears) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class WindowCliTest : public ::testing::Test {
 protected:
  test_support::ToolRun graylock(const std::vector<std::string>& arguments) const {
    return test_support::run_graylock(root_ / "data", arguments);
  }

  test_support::TempFolder folder_{"graylock-window"};
  fs::path root_ = folder_.path();
  // The window opens off-screen; the software GL driver's own allocations at exit are not ours.
  ScopedEnv video_{"SDL_VIDEODRIVER", std::getenv("DISPLAY") ? std::getenv("SDL_VIDEODRIVER") : "offscreen"};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  ScopedEnv asan_{"ASAN_OPTIONS", "detect_leaks=0"};
};

struct BadArguments {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

const BadArguments kBad[] = {
    {"QualityTooHigh", {"--quality", "7"}, "--quality needs a level from 0 (low) to 3 (ultra)"},
    {"QualityNotANumber", {"--quality", "ultra"}, "--quality needs a level from 0 (low) to 3 (ultra)"},
    {"BenchZeroFrames", {"--bench-frames", "0"}, "--bench-frames needs a whole number of frames of 1 or more"},
    {"ScreenshotWithoutFile", {"--screenshot"}, "--screenshot needs a file name"},
    {"WindowedAndFullScreen", {"--windowed", "--fullscreen"}, "--windowed and --fullscreen cannot be combined"},
    {"ScreenshotHeadless", {"--headless", "--screenshot", "x.png"}, "they need the window (not --headless)"},
};

void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

class WindowArguments : public WindowCliTest, public ::testing::WithParamInterface<BadArguments> {};

TEST_P(WindowArguments, AreRefusedWithAClearMessage) {
  const auto run = graylock(GetParam().args);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(root_ / "data")) << "nothing is touched";
}

INSTANTIATE_TEST_SUITE_P(Bad, WindowArguments, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowCliTest, ARunEndsWithItsLastFrameSavedAsAPicture) {
  const fs::path shot = root_ / "shots" / "menu.png";
  const auto run = graylock({"--windowed", "--seconds", "2.5", "--screenshot", shot.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("graylock: screenshot"), std::string::npos) << run.out;
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(data, nullptr) << "no picture at " << shot;
  stbi_image_free(data);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
}

/// The last line of `out` that is a JSON object, if any.
std::optional<nlohmann::json> last_json_line(const std::string& out) {
  std::optional<nlohmann::json> line;
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    const std::string text = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!text.empty() && text.front() == '{') line = nlohmann::json::parse(text);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return line;
}

void expect_bench_line(const std::optional<nlohmann::json>& line, int frames) {
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ((*line)["frames"], frames);
  for (const char* key : {"frame_ms", "logic_ms", "physics_ms", "render_ms", "fps"}) {
    ASSERT_TRUE(line->contains(key)) << key;
    EXPECT_GE((*line)[key].get<double>(), 0.0) << key;
  }
  EXPECT_GT((*line)["fps"].get<double>(), 0.0);
}

TEST_F(WindowCliTest, TheFrameBenchmarkPrintsOneJsonLineOfMedians) {
  const auto run = graylock({"--seconds", "2", "--bench-frames", "5", "--quality", "0"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  expect_bench_line(last_json_line(run.out), 5);
}

TEST_F(WindowCliTest, AnAutoplayedBenchmarkMeasuresTheMissionNotTheMenus) {
  const fs::path shot = root_ / "bench.png";
  const auto run = graylock({"--autoplay", "--level", "0", "--bench-frames", "3", "--quality", "0", "--screenshot",
                             shot.string()});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  expect_bench_line(last_json_line(run.out), 3);
  // The last measured frame is in the mission: the HUD's health bar, full and green, runs along
  // the bottom centre of the screen.
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(data, nullptr) << "no picture at " << shot;
  int green = 0, sampled = 0;
  for (int x = 540; x < 740; x += 4) {
    const unsigned char* p = data + (static_cast<std::size_t>(687) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
    ++sampled;
    if (p[1] > 150 && p[1] > p[0] + 40 && p[1] > p[2] + 40) ++green;
  }
  stbi_image_free(data);
  EXPECT_GT(green, sampled / 2) << "the benchmark's frame shows no HUD health bar (" << green << " of " << sampled
                                << " green)";
}

// A fresh install has only the first slot open: a benchmark of a later one ends at the level list
// with the reason, instead of waiting for a mission that never starts.
TEST_F(WindowCliTest, AnAutoplayedBenchmarkOfALockedSlotEndsWithTheReason) {
  const auto run = graylock({"--autoplay", "--level", "17", "--bench-frames", "3", "--quality", "0"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("level slot 17 is locked"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("\"frames\""), std::string::npos) << "no benchmark line without a mission: " << run.out;
}

// A damaged level file leaves the mission scene without its level: the benchmark ends with the
// reason and a failing status instead of waiting for play that never comes.
TEST_F(WindowCliTest, AnAutoplayedBenchmarkWhoseLevelFailsToLoadEndsWithTheReason) {
  const fs::path content = root_ / "content";
  fs::copy(GRAYLOCK_CONTENT_DIR, content, fs::copy_options::recursive);
  {
    std::ofstream broken(content / "levels" / "env1.json", std::ios::trunc);
    broken << "{ \"not a level\": ";
  }
  ScopedEnv damaged("GRAYLOCK_CONTENT_DIR", content.c_str());
  const auto run = graylock({"--autoplay", "--level", "0", "--bench-frames", "3", "--quality", "0"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("the level of slot 0 (env1) did not load"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("\"frames\""), std::string::npos) << "no benchmark line without a mission: " << run.out;
}

TEST_F(WindowCliTest, WithoutADisplayTheGameRunsHeadless) {
  ScopedEnv no_driver("SDL_VIDEODRIVER", nullptr);
  ScopedEnv no_x("DISPLAY", nullptr);
  ScopedEnv no_wayland("WAYLAND_DISPLAY", nullptr);
  const auto run = graylock({"--seconds", "0.5"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("no display; running headless"), std::string::npos) << run.out;
}

}  // namespace
