// The autoplay command line, run as a real process: one mission played headless prints one JSON
// line and the unlock carries over to the next run, the human-limited player wins the first
// mission, a locked slot is refused with status 3, and bad arguments are refused with status 2
// before anything runs.
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Starts the game as a child process in each test and judges it by what a caller of the command
// line sees: the exit status, the result line on stdout and the message on stderr. GoogleTest
// builds a new fixture for each test, so a test begins with a data folder of its own. Runs inside
// one test share that folder, which is how a win in one process can open a slot for the next.
class AutoplayCliTest : public ::testing::Test {
 protected:
  test_support::ToolRun graylock(const std::vector<std::string>& arguments) const {
    return test_support::run_graylock(data_dir_, arguments);
  }

  // Must stay declared above data_dir_: members are initialised in declaration order, and
  // data_dir_ is built from folder_.path().
  test_support::TempFolder folder_{"graylock-autoplay-cli"};
  fs::path data_dir_ = folder_.path() / "data";
};

TEST_F(AutoplayCliTest, OneMissionPrintsOneJsonLineAndTheUnlockCarriesOver) {
  const auto first = graylock({"--headless", "--autoplay", "--level", "0", "--seed", "3"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  // Exactly one newline: an extra log line on stdout would make it 2, a result without its line
  // end 0.
  ASSERT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 1) << "the result line alone: " << first.out;
  const json line = json::parse(first.out);
  for (const char* field :
       {"slot", "outcome", "kills", "headshots", "seconds", "score", "gold", "experience", "level", "decided_at"})
    EXPECT_TRUE(line.contains(field)) << field;
  EXPECT_EQ(line["slot"], 0);
  // ASSERT stops the test here, since the checks below describe a won mission.
  ASSERT_EQ(line["outcome"], "completed") << first.out;
  EXPECT_GE(line["kills"].get<int>(), 2);
  EXPECT_GT(line["seconds"].get<double>(), 0.0);
  // The last kill comes before the score sheet that counts the played seconds.
  EXPECT_GT(line["decided_at"].get<double>(), 0.0);
  EXPECT_LT(line["decided_at"].get<double>(), line["seconds"].get<double>());
  EXPECT_EQ(line["experience"], line["score"]) << "a first mission's score is all the experience there is";
  // Integer division drops the remainder: a score of 1007 must pay 125 gold.
  EXPECT_EQ(line["gold"].get<int>(), line["score"].get<int>() / 8);

  // Slot 1 opened with the win, so the next run may play it.
  const auto second = graylock({"--headless", "--autoplay", "--level", "1", "--seed", "3"});
  // Status 0 already proves the unlock, as a slot still locked ends the run with status 3.
  ASSERT_EQ(second.exit_code, 0) << second.err;
  const json next = json::parse(second.out);
  EXPECT_EQ(next["slot"], 1);
  // Experience adds up across processes: 900 from the first run and a score of 1100 now must give
  // 2000.
  EXPECT_EQ(next["experience"].get<int>(), line["experience"].get<int>() + next["score"].get<int>());
}

TEST_F(AutoplayCliTest, TheHumanLimitedPlayerWinsTheFirstMissionWithTheKeyboardAndMouse) {
  const auto run = graylock({"--headless", "--autoplay", "human", "--level", "0", "--seed", "3"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << "the result line alone: " << run.out;
  const json line = json::parse(run.out);
  EXPECT_EQ(line["slot"], 0);
  EXPECT_EQ(line["outcome"], "completed") << run.out;
}

TEST_F(AutoplayCliTest, ALockedSlotIsRefusedWithStatusThree) {
  // No mission was won in this test's new folder, so nothing has opened slot 3.
  const auto run = graylock({"--headless", "--autoplay", "--level", "3"});
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_NE(run.err.find("level slot 3 is locked"), std::string::npos) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
}

TEST_F(AutoplayCliTest, BadAutoplayArgumentsAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // 20 and -1 lie just outside the range of 0 to 19. The word after --autoplay is optional:
  // "human" is taken as its value, while "fighting" is reported as an unknown argument.
  const std::vector<Case> cases = {
      {{"--autoplay", "--level", "20"}, "--level needs a level slot from 0 to 19"},
      {{"--autoplay", "--level", "-1"}, "--level needs a level slot from 0 to 19"},
      {{"--autoplay", "--level", "two"}, "--level needs a level slot from 0 to 19"},
      {{"--autoplay", "--level"}, "--level needs a level slot from 0 to 19"},
      {{"--headless", "--level", "2"}, "--level chooses the autoplay player's slot, so it needs --autoplay"},
      {{"--autoplay", "--print-keys"}, "--autoplay plays the game, so it cannot be combined"},
      {{"--autoplay", "fighting"}, "unknown argument 'fighting'"},
      {{"--autoplay", "human", "--retries", "-1"}, "--retries needs a whole number from 0 to 99"},
      {{"--autoplay", "--retries", "many"}, "--retries needs a whole number from 0 to 99"},
      {{"--autoplay", "--retries"}, "--retries needs a whole number from 0 to 99"},
      {{"--headless", "--retries", "2"}, "--retries sets the autoplay player's tries, so it needs --autoplay"},
  };
  for (const Case& c : cases) {
    const auto run = graylock(c.arguments);
    EXPECT_EQ(run.exit_code, 2) << c.arguments.back();
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The cases share one data folder, so a store left behind by one would fail this check for the
    // later ones too.
    EXPECT_FALSE(fs::exists(data_dir_ / "prefs.sqlite3")) << "nothing ran for " << c.arguments.back();
  }
}

}  // namespace
