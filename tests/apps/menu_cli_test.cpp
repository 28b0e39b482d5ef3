// The main menu through the game's command line, as support plays it with a script: the first
// visit (the callsign, the daily bonus half a second after it, the welcome half a second later),
// a return from a mission, the offers popup on its schedule over the next days, and the back key.
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MenuCliTest : public ::testing::Test {
 protected:
  /// Plays `script` headless with the wall clock at `moment`.
  test_support::ToolRun play(const std::string& script, const std::string& moment) const {
    const fs::path file = folder_.path() / "steps.txt";
    std::ofstream(file) << script;
    return test_support::run_graylock(data_dir_, {"--headless", "--clock", moment, "--script", file.string()});
  }

  test_support::TempFolder folder_{"graylock-menu-cli"};
  fs::path data_dir_ = folder_.path() / "data";
};

// From the home panel into the first mission and back through its pause panel.
const std::string kMissionAndBack =
    "tap HomePanel/CampaignButton\n"
    "wait 1.5\n"
    "tap StartMissionButton\n"
    "wait 3\n"
    "tap PauseButton\n"
    "tap LevelPausePanel/MainMenuButton\n"
    "wait 3\n";

TEST_F(MenuCliTest, TheFirstVisitAReturnFromAMissionAndTheOffersOverThreeDays) {
  // Day 1: the callsign, then the bonus and the welcome on their half seconds.
  const std::string day1 =
      "tap NameEntryPanel/SkipNameButton\n"
      "expect-key Login 1\n"
      "expect-text DailyRewardPanel/Day1/Today\n"
      "wait 0.3\n"
      "expect-text DailyRewardPanel/Day1/Today\n"
      "wait 0.3\n"
      "expect-text DailyRewardPanel/Day1/Today TODAY\n"
      "expect-text WelcomeOffer_1/Title\n"
      "wait 0.5\n"
      "expect-text WelcomeOffer_1/Title A welcome gift\n"
      "expect-key WelcomeOffer 1\n"
      "tap WelcomeOffer/ClaimWelcome1Button\n"
      "tap WelcomeOffer/ClaimWelcome2Button\n"
      "clock +0.1\n"
      "tap DailyRewardPanel/ClaimButton\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n"
      "expect-key onceShow absent\n" +
      kMissionAndBack +
      // Back from the mission: home, no bonus again today, the offers on the first return.
      "expect-key onceShow 1\n"
      "expect-text DailyRewardPanel/Day1/Today\n"
      "expect-text OffersPopup/Eyebrow WEAPON OFFER\n"
      "press Escape\n"
      "press Escape\n"
      "expect-text OffersPopup/Eyebrow\n"
      "press Escape\n"
      "expect-text QuitPanel/Card/Title LEAVE THE GAME?\n"
      "press Escape\n"
      "expect-text QuitPanel/Card/Title LEAVE THE GAME?\n";
  const auto first = play(day1, "2027-01-05T10:00:00Z");
  ASSERT_EQ(first.exit_code, 0) << first.out << first.err;

  // Day 2: a later launch sets the counter to 1 again: the daily bonus opens and the offers show;
  // after another mission the counter is 2 and they do not.
  const std::string day2 =
      "wait 3\n"
      "expect-text DailyRewardPanel/Day2/Today TODAY\n"
      "expect-text OffersPopup/Eyebrow WEAPON OFFER\n"
      "press Escape\n"
      "press Escape\n"
      "expect-text OffersPopup/Eyebrow\n"
      "clock +0.1\n"
      "tap DailyRewardPanel/ClaimButton\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n" +
      kMissionAndBack +
      "expect-key onceShow 2\n"
      "expect-text OffersPopup/Eyebrow\n";
  const auto second = play(day2, "2027-01-06T10:00:00Z");
  ASSERT_EQ(second.exit_code, 0) << second.out << second.err;

  // Day 3: a later launch shows the offers again; three missions make the counter 4, and the
  // loadout button then shows them and starts the count again.
  const std::string day3 =
      "wait 3\n"
      "expect-key onceShow 1\n"
      "expect-text OffersPopup/Eyebrow WEAPON OFFER\n"
      "press Escape\n"
      "press Escape\n"
      "clock +0.1\n"
      "tap DailyRewardPanel/ClaimButton\n"
      "tap DailyRewardPanel/CloseDailyRewardButton\n" +
      kMissionAndBack + kMissionAndBack + kMissionAndBack +
      "expect-key onceShow 4\n"
      "expect-text OffersPopup/Eyebrow\n"
      "tap HomePanel/LoadoutButton\n"
      "expect-key onceShow 1\n"
      "expect-text OffersPopup/Eyebrow WEAPON OFFER\n";
  const auto third = play(day3, "2027-01-07T10:00:00Z");
  ASSERT_EQ(third.exit_code, 0) << third.out << third.err;
}

}  // namespace
