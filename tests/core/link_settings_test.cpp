// The menus' addresses from the settings file: defaults on the studio's own site, an empty
// address that hides its button, and bad values that keep the default with a clear report.
#include "core/link_settings.hpp"
#include "core/settings_file.hpp"
#include "engine/log.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using core::LinkSettings;

TEST(LinkSettings, TheDefaultsAreTheStudiosOwnPagesAndNoOtherGames) {
  const LinkSettings links;
  for (const std::string* address : {&links.ratePage, &links.moreGames, &links.privacyPolicy, &links.sharePage}) {
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // address begins with this prefix.
    EXPECT_EQ(address->rfind("https://graylock.games/", 0), 0u) << *address;
    EXPECT_EQ(address->find("example"), std::string::npos) << *address;
  }
  for (const auto& game : links.otherGames) EXPECT_TRUE(game.address.empty()) << "no other game is out yet";
}

// Compares the whole settings object in each case, so a bad value must leave its own field at the
// default and must not disturb the other fields.
TEST(LinkSettings, ReadsEachAddressAndReportsWhatItCannotUse) {
  LinkSettings custom;
  custom.ratePage = "https://play.example.org/store/apps/details?id=com.graylock.operative";
  // An empty address is a valid value that replaces the default, and the matching case expects no
  // problem for it.
  custom.privacyPolicy.clear();
  // Slot 1 is left at its default because the matching JSON has an empty object there. That entry
  // is reported, while the entries before and after it are still read into slots 0 and 2, so
  // positions are kept.
  LinkSettings games;
  games.otherGames[0] = {"Harbour Run", "https://graylock.games/harbour-run"};
  games.otherGames[2] = {"Dustline", "mailto:hello@graylock.games"};

  // Keys that belong to other settings are ignored without a report. Four empty entries give one
  // problem about the array's length, not one for each entry, because the list is refused as a
  // whole.
  const struct {
    const char* json;
    LinkSettings expected;
    const char* problem;  // a part of the one reported problem, or none
  } cases[] = {
      {R"({})", {}, nullptr},
      {R"({"legacyPassPhrase": "Another1234"})", {}, nullptr},
      {R"({"ratePageAddress": "https://play.example.org/store/apps/details?id=com.graylock.operative",
           "privacyPolicyAddress": ""})", custom, nullptr},
      {R"({"otherGames": [{"title": "Harbour Run", "address": "https://graylock.games/harbour-run"}, {},
                          {"title": "Dustline", "address": "mailto:hello@graylock.games"}]})", games,
       "must have a \"title\" and an \"address\""},
      {R"({"moreGamesAddress": 12})", {}, "must be a string"},
      {R"({"sharePageAddress": "ftp://graylock.games/operative"})", {}, "cannot be opened"},
      {R"({"privacyPolicyAddress": "https://graylock games/privacy"})", {}, "cannot be opened"},
      {R"({"otherGames": {"title": "Harbour Run"}})", {}, "an array of at most 3"},
      {R"({"otherGames": [{}, {}, {}, {}]})", {}, "an array of at most 3"},
      {R"(["ratePageAddress"])", {}, "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    engine::log::Capture log;
    std::vector<std::string> problems;
    EXPECT_EQ(core::link_settings_from_json(nlohmann::json::parse(c.json), &problems), c.expected);
    if (!c.problem) {
      // The message after << is evaluated only when the check fails, so front() is not called on
      // an empty list.
      EXPECT_TRUE(problems.empty()) << problems.front();
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    EXPECT_TRUE(log.contains(c.problem));
  }
}

// Whatever the file holds, the reader must return a JSON object, so callers can look up keys
// without checking for failure first.
TEST(SettingsFile, AMissingFileIsNoSettingsAndABrokenOneIsReported) {
  const test_support::TempDir temp("graylock-settings-file");
  const std::filesystem::path& dir = temp.path();
  // The number of keys tells a file that was read from one that fell back to an empty object: the
  // good file gives 2, the others 0.
  const struct {
    const char* name;
    const char* text;  // null: no file
    const char* problem;
    std::size_t keys;
  } cases[] = {
      {"missing.json", nullptr, nullptr, 0},
      {"good.json", R"({"ratePageAddress": "", "legacyCipherMode": "CBC"})", nullptr, 2},
      {"broken.json", R"({"ratePageAddress": )", "is not valid JSON", 0},
      {"list.json", R"(["ratePageAddress"])", "is not a JSON object", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = dir / c.name;
    // Removing a file that does not exist is no error, so a row with null text is sure to find
    // nothing on disk.
    std::filesystem::remove(file);
    if (c.text) std::ofstream(file) << c.text;
    engine::log::Capture log;
    std::vector<std::string> problems;
    const nlohmann::json settings = core::read_settings_file(file, &problems);
    EXPECT_TRUE(settings.is_object());
    EXPECT_EQ(settings.size(), c.keys);
    if (c.problem) {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    } else {
      EXPECT_TRUE(problems.empty());
    }
  }
}

}  // namespace
