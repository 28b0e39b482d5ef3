// The golden check of a seeded simulation: the same autoplayed mission, run twice from a fresh
// install with the same seeds, ends in the same saved keys and the same figures, frame for frame.
// A change that breaks this is a change in determinism and must be deliberate.
#include "frontend/autoplay_fixture.hpp"

#include "engine/prefs.hpp"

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

TEST(AutoplayDeterminismTest, TheSameSeededMissionEndsTheSameWay) {
  const SeededRun first = play_once();
  const SeededRun second = play_once();

  ASSERT_EQ(first.result.state, AutoplayPlayer::State::Finished) << first.result.message;
  ASSERT_EQ(first.result.reports.size(), 1u);
  EXPECT_EQ(first.result.frames, second.result.frames);
  ASSERT_EQ(second.result.reports.size(), 1u);
  EXPECT_EQ(frontend::autoplay::to_json_line(first.result.reports[0]),
            frontend::autoplay::to_json_line(second.result.reports[0]));
  EXPECT_EQ(first.keys, second.keys);
  EXPECT_GT(first.keys.size(), 20u) << "the run wrote the game's keys";
}

}  // namespace
}  // namespace autoplay_test
