// The headless arena match on the game's command line, run as a real process: one JSON line with
// the match's statistics and pay, the pay in the saved keys, the same line for the same seed, and
// clear errors for arguments it cannot use.
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Starts the program as a child process and judges it by exit code, standard output and standard
// error. Each run goes through graylock(), which hands it a data folder inside the fixture's
// temporary one, so runs within one test share their saved keys and separate tests do not. The
// match test depends on this: one process plays and pays, the next reads the pay back. The
// parameterised suite reuses the fixture to feed in command lines that must be refused.
class ArenaCliTest : public ::testing::Test {
 protected:
  // Returns the run as it ended, without checking it, so the tests of refused arguments can look
  // at a failed run too.
  test_support::ToolRun graylock(const std::vector<std::string>& arguments) const {
    return test_support::run_graylock(folder_.path() / "data", arguments);
  }
  // gtest makes a new fixture object for each test and each parameter row, and this folder lives
  // exactly as long as that object.
  test_support::TempFolder folder_{"graylock-arena-cli"};
};

TEST_F(ArenaCliTest, AHeadlessMatchPrintsOneLineOfStatisticsAndPaysIntoTheSavedKeys) {
  const std::vector<std::string> args = {"--headless", "--arena", "tdm", "--bots", "6", "--skill", "3",
                                         "--level", "2", "--seconds", "110", "--seed", "4"};
  const auto run = graylock(args);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Exactly one newline, checked before parsing, because json::parse throws if other text
  // surrounds the object. A stray log line on standard output would make the count 2.
  ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  const json report = json::parse(run.out);
  EXPECT_EQ(report["mode"], "tdm");
  EXPECT_EQ(report["level"], 2);
  EXPECT_EQ(report["skill"], "Expert");
  EXPECT_EQ(report["bots"], 6);
  EXPECT_TRUE(report["finished"].get<bool>());
  ASSERT_EQ(report["bot_stats"].size(), 6u);
  // Adds up the bots' own kills to compare with the two team totals, so a kill credited to a bot
  // but not to its team, or the reverse, shows up as a difference.
  int kills = 0;
  for (const json& bot : report["bot_stats"]) {
    for (const char* field : {"name", "team", "kills", "deaths", "score"}) EXPECT_TRUE(bot.contains(field)) << field;
    kills += bot["kills"].get<int>();
  }
  EXPECT_EQ(kills, report["teams"]["Delta"]["kills"].get<int>() + report["teams"]["Recon"]["kills"].get<int>());
  EXPECT_EQ(report["experience"], 110) << "the watching host is paid for its time";
  // Integer division drops the remainder: 110 / 8 is 13.75, so 13 gold is paid, the figure looked
  // for in the saved keys below.
  EXPECT_EQ(report["gold"], 110 / 8);

  // A second process on the same folder, so these values can only have come from what the match
  // saved.
  const auto keys = graylock({"--print-keys"});
  const json saved = json::parse(keys.out);
  EXPECT_EQ(saved["Experience"]["value"], 110);
  EXPECT_EQ(saved["gold"]["value"], 13);

  // Run after the keys were read, as another match pays into the same folder. It starts with the
  // first match's pay already saved, so equal statistics also show that saved progress does not
  // sway the bots.
  const auto again = graylock(args);
  EXPECT_EQ(json::parse(again.out)["bot_stats"], report["bot_stats"]) << "the same seed plays the same match";
}

TEST_F(ArenaCliTest, RealtimeReportsTheCpuSecondsPerWallSecond) {
  // Three seconds less the unmeasured first leaves two, and the 1.9 bound below allows a tenth of
  // slack. A run that raced through the match unpaced would fall short of it.
  const auto run = graylock({"--headless", "--arena", "ffa", "--bots", "2", "--seconds", "3", "--realtime", "--hz", "20"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json report = json::parse(run.out);
  EXPECT_EQ(report["hz"], 20);
  // Measured from the end of the first second: two seconds paced at wall-clock speed.
  EXPECT_GT(report["wall_seconds"].get<double>(), 1.9);
  // Only the sign is checked, since the load depends on the machine.
  EXPECT_GE(report["cpu_per_wall_second"].get<double>(), 0.0);
}

struct BadArenaCase {
  // Becomes the end of the test's name, so it must be unique among the rows and hold only
  // characters gtest accepts there.
  const char* name;
  std::vector<std::string> args;
  // A fragment to be found anywhere in standard error, not the whole text.
  const char* message;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one ArenaCliTest already has.
class ArenaArgumentTest : public ArenaCliTest, public ::testing::WithParamInterface<BadArenaCase> {};

TEST_P(ArenaArgumentTest, ExitsWithStatus2AndSaysWhy) {
  const auto run = graylock(GetParam().args);
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // Nothing may reach standard output on a refusal, so whoever reads the JSON line never gets half
  // a report.
  EXPECT_TRUE(run.out.empty()) << run.out;
}

// Limits are tried just past their edge: 33 bots or 0 against 1 to 32, a room name of 33
// characters against 32, a nick of 25 against 24. Port 70000 lies above 65535, the highest there
// is. 1e30 and nan both read as floating-point numbers, yet the first is out of range and the
// second is no number at all, hence their different messages. Rows about rooms, nicks and teams
// give a well-formed h:1 so that the server check does not refuse them first.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ArenaArgumentTest,
    ::testing::Values(BadArenaCase{"UnknownMode", {"--headless", "--arena", "ctf"}, "--arena needs ffa or tdm"},
                      BadArenaCase{"NoMode", {"--headless", "--arena"}, "--arena needs ffa or tdm"},
                      BadArenaCase{"NoWindowFlag", {"--arena", "ffa"}, "needs --headless"},
                      BadArenaCase{"TooManyBots", {"--headless", "--arena", "ffa", "--bots", "33"}, "--bots needs 1 to 32"},
                      BadArenaCase{"NoBots", {"--headless", "--arena", "ffa", "--bots", "0"}, "--bots needs 1 to 32"},
                      BadArenaCase{"BotsNotANumber", {"--headless", "--arena", "ffa", "--bots", "many"}, "--bots needs"},
                      BadArenaCase{"SkillTooHigh", {"--headless", "--arena", "tdm", "--skill", "5"}, "--skill needs"},
                      BadArenaCase{"LevelThree", {"--headless", "--arena", "tdm", "--level", "3"}, "--level needs 1"},
                      BadArenaCase{"TooShort", {"--headless", "--arena", "tdm", "--seconds", "0.5"}, "--seconds needs 1"},
                      BadArenaCase{"OddRate", {"--headless", "--arena", "tdm", "--hz", "60"}, "--hz needs 20 or 30"},
                      BadArenaCase{"WithAutoplay", {"--headless", "--arena", "tdm", "--autoplay"}, "cannot be combined"},
                      BadArenaCase{"BotsWithoutArena", {"--headless", "--bots", "4"}, "--bots"},
                      BadArenaCase{"ServerWithoutPort", {"--headless", "--arena", "tdm", "--server", "localhost"}, "--server needs HOST:PORT"},
                      BadArenaCase{"ServerPortTooHigh", {"--headless", "--arena", "tdm", "--server", "h:70000"}, "--server needs HOST:PORT"},
                      BadArenaCase{"RoomWithoutServer", {"--headless", "--arena", "tdm", "--room", "R"}, "need --arena and --server"},
                      BadArenaCase{"RoomNameTooLong", {"--headless", "--arena", "tdm", "--server", "h:1", "--room", std::string(33, 'r')}, "--room needs a name of 1 to 32"},
                      BadArenaCase{"NickTooLong", {"--headless", "--arena", "tdm", "--server", "h:1", "--name", std::string(25, 'n')}, "--name needs a name of 1 to 24"},
                      BadArenaCase{"UnknownTeam", {"--headless", "--arena", "tdm", "--server", "h:1", "--team", "Blue"}, "--team needs Delta or Recon"},
                      BadArenaCase{"HugeRoom", {"--headless", "--arena", "tdm", "--server", "h:1", "--create", "--players", "1e30"}, "--players needs 1 to 32"},
                      BadArenaCase{"RoomOfNaN", {"--headless", "--arena", "tdm", "--server", "h:1", "--create", "--players", "nan"}, "--players needs a number"},
                      BadArenaCase{"LeaveBeforeStart", {"--headless", "--arena", "tdm", "--server", "h:1", "--leave-after", "-1"}, "--leave-after needs"}),
    [](const ::testing::TestParamInfo<BadArenaCase>& info) { return std::string(info.param.name); });

}  // namespace
