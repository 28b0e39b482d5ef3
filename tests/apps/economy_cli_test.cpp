// The economy through the game's command line, as support plays it: the wall clock options, a
// script of taps and expectations (its errors and its failed expectations), the seven days of the
// daily bonus walked with the clock moved, and a game killed right after a confirmed purchase.
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Plays the economy by writing steps to a file, handing it to the game as a script and comparing
// what comes back. An expectation that fails inside the script ends the run with status 5; what
// must outlive the process is read afterwards by a second run that prints the keys. Runs in one
// test share a data folder, so saved progress carries over, although play() starts the clock at
// the same moment each time. The purchase test spawns the game itself, since it needs the process
// id to kill it, and passes environ on to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A file that cannot be opened gives an empty string, not an error. kill_after() can therefore
// poll an output file that is still empty or half written and simply look again.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class EconomyCliTest : public ::testing::Test {
 protected:
  test_support::ToolRun graylock(const std::vector<std::string>& arguments) const {
    return test_support::run_graylock(data_dir_, arguments);
  }
  /// Plays `script` headless from 2027-01-05 10:00 UTC.
  test_support::ToolRun play(const std::string& script, std::vector<std::string> more = {}) const {
    const fs::path file = folder_.path() / "steps.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game opens it. A second call in the same test overwrites the earlier script.
    std::ofstream(file) << script;
    std::vector<std::string> args = {"--headless", "--clock", "2027-01-05T10:00:00Z", "--script", file.string()};
    args.insert(args.end(), more.begin(), more.end());
    return graylock(args);
  }
  // Asks a new process, so the values seen are those that were saved, not what the played game
  // held in memory. EXPECT is used because ASSERT cannot return from a function with a result;
  // output that is not JSON still fails the test, as parse throws.
  json keys() const {
    const auto run = graylock({"--print-keys"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return json::parse(run.out);
  }

  test_support::TempFolder folder_{"graylock-economy-cli"};
  // Built from folder_, so it must stay declared after it. The scripts are written beside this
  // directory, not into it.
  fs::path data_dir_ = folder_.path() / "data";
};

struct BadArgument {
  std::vector<std::string> args;
  std::string message;
};

TEST_F(EconomyCliTest, BadClockAndScriptArgumentsAreRefusedClearly) {
  // The refused moments differ in kind: 2027-02-30 has the right form but is no calendar date, and
  // the third lacks only the final Z. In the last case the clash with --autoplay must be what is
  // reported, so the file "x" need not exist.
  const BadArgument cases[] = {
      {{"--clock", "tomorrow"}, "--clock needs a moment such as 2027-01-05T10:00:00Z"},
      {{"--clock", "2027-02-30T10:00:00Z"}, "--clock needs a moment"},
      {{"--clock", "2027-01-05T10:00:00"}, "--clock needs a moment"},
      {{"--clock-rate", "0"}, "--clock-rate needs a number from 0.001 to 1000000"},
      {{"--clock-rate", "fast"}, "--clock-rate needs a number"},
      {{"--script"}, "--script needs a file"},
      {{"--script", "x", "--autoplay"}, "--script plays the game itself"},
  };
  for (const BadArgument& c : cases) {
    // Names the failing case in the output. The size is checked first because the bare --script
    // case has no second argument.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const auto run = graylock(c.args);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

struct BadScript {
  const char* name;
  std::string text;
  std::string message;
};

TEST_F(EconomyCliTest, AScriptThatIsNotStepsIsRefusedWithItsLine) {
  const BadScript cases[] = {
      {"UnknownStep", "wait 1\n\njump HomePanel\n", "line 3: unknown step 'jump'"},
      {"TapWithoutAWidget", "tap\n", "line 1: tap needs one PANEL/BUTTON"},
      {"EmptyPathPart", "tap StorePanel//Buy\n", "line 1: tap needs one PANEL/BUTTON"},
      {"NegativeWait", "# a note\nwait -2\n", "line 2: wait needs a number of seconds"},
      {"ClockWithoutASign", "clock 24\n", "line 1: clock needs +HOURS or -HOURS"},
      {"KeyWithoutAValue", "expect-key gold\n", "line 1: expect-key needs KEY and VALUE"},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = play(c.text);
    // Status 2 marks a script that cannot be understood, status 5 one that was understood but
    // failed while it was played.
    EXPECT_EQ(run.exit_code, 2) << run.out;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Calls graylock() directly, because play() would create the file that has to be absent here.
  const auto missing = graylock({"--headless", "--script", (folder_.path() / "none.txt").string()});
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

TEST_F(EconomyCliTest, TheFirstFailedExpectationStopsTheScriptWithItsLineAndStatusFive) {
  const auto run = play(
      "tap NameEntryPanel/ConfirmNameButton\n"
      "expect-key gold 20\n"
      "wait 1.5\n"
      "expect-text WelcomeOffer_1/Title Your second operation\n"
      "expect-key gold 999\n");
  EXPECT_EQ(run.exit_code, 5) << run.err;
  EXPECT_NE(run.err.find("line 4: WelcomeOffer_1/Title shows \"A welcome gift\", expected \"Your second operation\""),
            std::string::npos)
      << run.err;
  // Steps that were carried out are echoed with their line number; kill_after() waits for this
  // same echo.
  EXPECT_NE(run.out.find("script line 2: expect-key gold 20"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("script line 5"), std::string::npos) << "nothing after the failure";

  // The step is well formed, so the missing widget only shows when it is played: status 5, whereas
  // a tap with no path at all gives 2.
  const auto gone = play("tap HomePanel/NoSuchButton\n");
  EXPECT_EQ(gone.exit_code, 5);
  EXPECT_NE(gone.err.find("line 1: no widget HomePanel/NoSuchButton can be tapped"), std::string::npos) << gone.err;
}

// The whole ladder as a player walks it, a day at a time with the clock moved: the first opening,
// a missed day, the clock set back, the day-3 rental running out after its hour with the shotgun
// back on sale, and the ladder closed after day 7.
TEST_F(EconomyCliTest, SevenDaysOfTheDailyBonusWalkedWithTheClock) {
  // The clock step counts hours, so 0.1 is six minutes. The panel is still open after these two
  // steps; closing it is left to next_day or to a step written out in the script.
  const std::string claim_and_close =
      "clock +0.1\n"
      "tap DailyRewardPanel/ClaimButton\n";
  // Needs the reward panel open at the start and leaves it open again a day later, ready for
  // claim_and_close.
  const std::string next_day =
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "clock +24\n"
      "tap HomePanel/DailyRewardButton\n";
  // The gold expected is a running total: 20 to start and 100 of welcome gift make 120, then the
  // seven claims add 12, 15, 15, 16, 16, 18 and 20 to reach 232. A changed reward shifts every
  // later total. Grenades go from 2 to 5 on day 4, injections from 2 to 5 on day 5. Moving the
  // clock back 30 hours is undone by +30 before the next +24, so day 4 is reached a full day on.
  std::string script =
      "# day 1, the first visit (20 gold, and 100 of the welcome gift): the first opening starts the ladder\n"
      "tap NameEntryPanel/ConfirmNameButton\n"
      "tap WelcomeOffer/ClaimWelcome1Button\n"
      "tap WelcomeOffer/ClaimWelcome2Button\n"
      "expect-key FirstReward 1\n"
      "expect-key DailyBonus 1\n"
      "expect-text DailyRewardPanel/Day1/Today TODAY\n" +
      claim_and_close +
      "expect-key gold 132\n"
      "expect-key Grenade 2\n" +
      next_day + claim_and_close +
      "expect-key gold 147\n"
      "expect-key Injection 2\n"
      "# a missed day: day 3 comes next, not day 1\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "clock +48\n"
      "tap HomePanel/DailyRewardButton\n"
      "expect-key DailyBonus 3\n" +
      claim_and_close +
      "expect-key gold 162\n"
      "expect-key TimeToAdd3600 1\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "# the shotgun is lent for an hour, and goes back on sale\n"
      "tap HomePanel/StoreButton\n"
      "expect-text Tile4/Owned OWNED\n"
      "clock +1\n"
      "wait 0.2\n"
      "expect-key RewardTime3600 2\n"
      "expect-text Tile4/Price 400\n"
      "tap StorePanel/CloseStoreButton\n"
      "# the clock set back before the last claim: nothing opens, nothing pays\n"
      "clock -30\n"
      "tap HomePanel/DailyRewardButton\n"
      "expect-text DailyRewardPanel/ClaimButton/Label\n"
      "expect-key DailyBonus 4\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "clock +30\n"
      "clock +24\n"
      "tap HomePanel/DailyRewardButton\n" +
      claim_and_close + "expect-key gold 178\nexpect-key Grenade 5\n" + next_day + claim_and_close +
      "expect-key gold 194\nexpect-key Injection 5\n" + next_day + claim_and_close + "expect-key gold 212\n" + next_day +
      claim_and_close +
      "expect-key gold 232\n"
      "expect-key TimeToAdd10800 1\n" +
      "# the ladder is walked: it never opens again\n" + next_day +
      "expect-key DailyBonus 8\n"
      "expect-text DailyRewardPanel/ClaimButton/Label\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "tap HomePanel/StoreButton\n"
      "expect-text Tile10/Owned OWNED\n";
  const auto run = play(script);
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_NE(run.out.find("all "), std::string::npos) << run.out;
  const json k = keys();
  EXPECT_EQ(k["LastClaim"]["value"], 7);
  EXPECT_EQ(k["RewardTime10800"]["value"], 2) << "the second rental ran out during the last day";
}

// Runs the game with the script, and kills it the moment the script has confirmed the purchase.
int kill_after(const std::vector<std::string>& command, const std::string& line, std::string& out) {
  // The process id in the name keeps test processes running at the same time from sharing an
  // output file.
  const std::string out_name = (fs::temp_directory_path() / "graylock-kill-out").string() + std::to_string(getpid());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output goes to a file that the loop below can read again and again while the game runs; the
  // echoed line has to arrive there before the game ends.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  // Two minutes, well beyond the 60 seconds that the script waits at its end, so a game that never
  // prints the line cannot hang the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  int killed = -1;
  while (std::chrono::steady_clock::now() < deadline) {
    // Reads the whole file each time, so a line caught half written is found complete on a later
    // pass.
    out = read_file(out_name);
    if (out.find(line) != std::string::npos) {
      // SIGKILL cannot be caught, so the game gets no chance to save on its way out: only what it
      // had already stored can survive.
      kill(pid, SIGKILL);
      killed = 0;
      break;
    }
    int status = 0;
    // WNOHANG returns 0 while the child runs. Once it returns the pid the child is reaped, and the
    // function must leave without another kill, as the system may reuse that number.
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::remove(out_name.c_str());
      return -2;  // it ended by itself
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Reached without a kill only when the deadline passed; the game is ended here too, so that the
  // wait below returns.
  if (killed != 0) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  std::remove(out_name.c_str());
  // 0 means killed on cue, -1 not started and -2 ended by itself. -3 covers the passed deadline
  // and a child that had exited just before the signal came.
  return killed == 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 0 : -3;
}

TEST_F(EconomyCliTest, KilledRightAfterAConfirmedPurchaseTheGoldAndTheGunAgree) {
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0);  // the first run's defaults
  // Set after the first start, so that 5000 replaces the default gold.
  ASSERT_EQ(graylock({"--set-key", "gold", "int", "5000"}).exit_code, 0);
  const fs::path file = folder_.path() / "buy.txt";
  // The second start shows the offers first (over the name entry the first start left open).
  std::ofstream(file) << "tap OffersPopup/CloseOffersButton\n"
                         "tap OffersPopup/CloseOffersButton\n"
                         "tap NameEntryPanel/ConfirmNameButton\n"
                         "tap WelcomeOffer/ClaimWelcome1Button\n"
                         "tap WelcomeOffer/ClaimWelcome2Button\n"
                         "tap DailyRewardPanel/CloseDailyRewardButton\n"
                         "tap HomePanel/StoreButton\n"
                         "tap StorePanel/BuyButton2\n"
                         "tap PermissionPanel/YesButton\n"
                         "wait 60\n";
  std::string out;
  ASSERT_EQ(kill_after({GRAYLOCK_BINARY, "--data-dir", data_dir_.string(), "--headless", "--clock",
                        "2027-01-05T10:00:00Z", "--script", file.string()},
                       "script line 9: tap PermissionPanel/YesButton", out),
            0)
      << out;
  const json k = keys();
  // 5000 + 100 - 550 = 4550. Gold is read from the keys and the rifle from Weapons.xml, so a
  // purchase saved in only one of the two places fails here or below.
  EXPECT_EQ(k["gold"]["value"], 5000 + 100 - 550) << "the welcome gift, less the rifle";
  const std::string catalogue = read_file(data_dir_ / "Weapons.xml");
  const auto bastion = catalogue.find("<Name>Bastion R30</Name>");
  ASSERT_NE(bastion, std::string::npos);
  // Cuts from the rifle's name to the end of its own record, so that another weapon's Bought or
  // Price cannot satisfy the checks.
  const std::string record = catalogue.substr(bastion, catalogue.find("</Rifle>", bastion) - bastion);
  EXPECT_NE(record.find("<Bought>true</Bought>"), std::string::npos) << record;
  EXPECT_NE(record.find("<Price>0</Price>"), std::string::npos) << record;
}

TEST_F(EconomyCliTest, TheClockRateRunsTheRentalDownFaster) {
  // The waits and an hour's rental seen to their ends in seconds of play, at 600 times the speed.
  const auto run = play(
      "tap NameEntryPanel/ConfirmNameButton\n"
      "tap WelcomeOffer/ClaimWelcome1Button\n"
      "tap WelcomeOffer/ClaimWelcome2Button\n"
      "tap DailyRewardPanel/ClaimButton\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "clock +24\n"
      "tap HomePanel/DailyRewardButton\n"
      "tap DailyRewardPanel/ClaimButton\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "clock +24\n"
      "tap HomePanel/DailyRewardButton\n"
      "tap DailyRewardPanel/ClaimButton\n"
      "expect-key RewardTime3600 0\n"
      "wait 7\n"
      "expect-key RewardTime3600 2\n",
      {"--clock-rate", "600"});
  // At 600 times the speed an hour's rental lasts 3600 / 600 = 6 seconds. The 7 seconds waited are
  // 70 minutes on the game's clock, enough for RewardTime3600 to go from 0 to 2.
  EXPECT_EQ(run.exit_code, 0) << run.err << run.out;
}

}  // namespace
