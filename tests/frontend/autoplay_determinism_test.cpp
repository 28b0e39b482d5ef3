// The golden check of a seeded simulation: the same autoplayed mission, run twice from a fresh
// install with the same seeds, ends in the same saved keys and the same figures, frame for frame;
// and it ends as it did when its digest was stored in tests/golden/. A change that breaks either
// is a change of the simulation and must be deliberate.
#include "frontend/autoplay_fixture.hpp"

#include "engine/prefs.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace autoplay_test {
namespace {

struct SeededRun {
  RoadResult result;
  std::map<std::string, std::string> keys;
};

SeededRun play_once() {
  TempDir dir;
  Game game(dir.path(), 77);
  AutoplayOptions options = fight_slot(0);
  options.seed = 5;
  SeededRun run;
  run.result = game.play(options);
  for (const auto& entry : game.prefs().entries()) {
    std::ostringstream value;
    switch (entry.type) {
      case engine::PrefType::Int: value << "int " << entry.int_value; break;
      case engine::PrefType::Float: value << "float " << entry.float_value; break;
      case engine::PrefType::String: value << "string " << entry.string_value; break;
    }
    run.keys[entry.key] = value.str();
  }
  return run;
}

/// The run's end as text: the mission's report, its frame count and every saved key.
std::string describe(const SeededRun& run) {
  std::ostringstream out;
  for (const auto& report : run.result.reports) out << autoplay::to_json_line(report) << "\n";
  out << "frames " << run.result.frames << "\n";
  for (const auto& [key, value] : run.keys) out << key << " = " << value << "\n";
  return out.str();
}

/// 64-bit FNV-1a, written out as 16 hex digits.
std::string digest_of(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  std::ostringstream out;
  out << std::hex;
  out.width(16);
  out.fill('0');
  out << h;
  return out.str();
}

TEST(AutoplayDeterminismTest, TheSameSeededMissionEndsTheSameWay) {
  const SeededRun first = play_once();
  const SeededRun second = play_once();

  ASSERT_EQ(first.result.state, AutoplayPlayer::State::Finished) << first.result.message;
  ASSERT_EQ(first.result.reports.size(), 1u);
  EXPECT_EQ(first.result.frames, second.result.frames);
  ASSERT_EQ(second.result.reports.size(), 1u);
  EXPECT_EQ(autoplay::to_json_line(first.result.reports[0]),
            autoplay::to_json_line(second.result.reports[0]));
  EXPECT_EQ(first.keys, second.keys);
  EXPECT_GT(first.keys.size(), 20u) << "the run wrote the game's keys";

  // The stored digest: the first line of the golden file; the rest is the run it was taken from,
  // so a reviewer sees what changed.
  const std::filesystem::path golden = std::filesystem::path(GRAYLOCK_SOURCE_DIR) / "tests/golden/autoplay_slot0.txt";
  const std::string text = describe(first);
  const std::string digest = digest_of(text);
  if (const char* update = std::getenv("GRAYLOCK_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden) << digest << "\n" << text;
    GTEST_SKIP() << "stored the new digest " << digest << " in " << golden;
  }
  std::ifstream in(golden);
  std::string stored;
  std::getline(in, stored);
  EXPECT_EQ(digest, stored) << "The seeded mission of slot 0 no longer ends as it did when " << golden
                            << " was stored. If the simulation changed on purpose, run this test again with "
                               "GRAYLOCK_UPDATE_GOLDEN=1 to store the new end, and commit the file with the change "
                               "that explains it. The run now ends like this:\n"
                            << text;
}

}  // namespace
}  // namespace autoplay_test
