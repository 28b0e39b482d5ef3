/*
 * Checks how analytics events become JSON lines and where they are kept. Events logged by name and
 * parameters get their time from an injected clock, are held in memory and, with the file
 * recorder, are also appended to a file as one object per line. The tests read that file back
 * through a second stream while the recorder is still open, and again after a second recorder has
 * continued it. A file that cannot be opened and an event without a name are both expected to be
 * logged.
 */
#include "engine/file_analytics.hpp"
#include "engine/log.hpp"
#include "engine/memory_analytics.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// The extra 250 ms makes the fraction visible: the time must be written as 12:00:00.250Z, in UTC.
const system_clock::time_point kNoon = sys_days{2024y / May / 1} + 12h + 250ms;
// Handed to the recorders as their clock, so every event carries the same known time.
system_clock::time_point fixed_clock() { return kNoon; }

// Opens the file anew on each call and so sees only what the recorder has already flushed.
std::vector<std::string> lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The whole string is compared because the order matters: sorted keys would put "exact" first. The
// float 0.6f must print as 0.6 and not as the longer digits it gets when widened to double.
TEST(AnalyticsJson, IsOneObjectWithParametersInTheGivenOrder) {
  const engine::AnalyticsEvent event{
      kNoon, "LevelStart", {{"levelIndex_111", 3}, {"ratio", 0.6f}, {"exact", 0.1}, {"mode", "Arena"}}};
  EXPECT_EQ(engine::analytics_event_json(event),
            R"({"time":"2024-05-01T12:00:00.250Z","event":"LevelStart",)"
            R"("params":{"levelIndex_111":3,"ratio":0.6,"exact":0.1,"mode":"Arena"}})");
}

// 0xFF never occurs in UTF-8, and 0xC3 starts a two-byte character that is cut off here. Each
// becomes one U+FFFD, the bytes EF BF BD, so the line still parses.
TEST(AnalyticsJson, SurvivesTextThatIsNotUtf8) {
  const engine::AnalyticsEvent event{kNoon, "Named\xFF", {{"who", "bad\xC3"}}};
  const std::string line = engine::analytics_event_json(event);
  const auto parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["event"], "Named\xEF\xBF\xBD");  // U+FFFD
  EXPECT_EQ(parsed["params"]["who"], "bad\xEF\xBF\xBD");
}

class AnalyticsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder;
    // remove_all clears what an earlier run with the same id may have left.
    dir_ = fs::temp_directory_path() / ("graylock-analytics-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / engine::kAnalyticsFileName; }
  fs::path dir_;
};

// The inner block destroys the first recorder before the second opens the same file. Three lines
// at the end show that the second run appended instead of truncating.
TEST_F(AnalyticsFile, WritesAFlushedLinePerEventAndAppendsAcrossRuns) {
  {
    engine::FileAnalytics analytics(file(), fixed_clock);
    analytics.log_event("LevelStart", {{"levelIndex_111", 1}});
    // Flushed at once: the line is there while the recorder is still open.
    EXPECT_EQ(lines_of(file()).size(), 1u);
    analytics.log_event("LevelComplete");
    ASSERT_EQ(analytics.events().size(), 2u);
    EXPECT_EQ(analytics.events()[1].name, "LevelComplete");
  }
  engine::FileAnalytics next_run(file(), fixed_clock);
  next_run.log_event("DailyBonus", {{"day", 2}});

  const auto lines = lines_of(file());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["params"]["levelIndex_111"], 1);
  // An event without parameters still writes an empty object, so readers can rely on "params"
  // being there.
  EXPECT_EQ(nlohmann::json::parse(lines[1])["params"], nlohmann::json::object());
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "DailyBonus");
}

TEST_F(AnalyticsFile, KeepsEventsInMemoryWhenTheFileCannotBeOpened) {
  // Created before the recorder, so a message logged while the file is being opened is caught too.
  engine::log::Capture log;
  // The parent folder does not exist, so the open fails, yet the event must still reach the list
  // in memory.
  engine::FileAnalytics analytics(dir_ / "missing-folder" / "analytics.jsonl", fixed_clock);
  analytics.log_event("LevelStart");
  EXPECT_TRUE(log.contains("cannot open the analytics file"));
  EXPECT_EQ(analytics.events().size(), 1u);
}

TEST(MemoryAnalytics, RecordsEventsAndRefusesNamelessOnes) {
  engine::log::Capture log;
  engine::MemoryAnalytics analytics(fixed_clock);
  analytics.log_event("LevelFail", {{"levelIndex_111", 4}, {"time", 12.5f}});
  analytics.log_event("");
  EXPECT_TRUE(log.contains("without a name"));
  ASSERT_EQ(analytics.events().size(), 1u);
  const engine::AnalyticsEvent& event = analytics.events()[0];
  EXPECT_EQ(event.time, kNoon);
  // 12.5 is exact in both float and double, so the float that was logged equals the double
  // compared here.
  EXPECT_EQ(event.params, (engine::AnalyticsParams{{"levelIndex_111", 4}, {"time", 12.5}}));
}

}  // namespace
