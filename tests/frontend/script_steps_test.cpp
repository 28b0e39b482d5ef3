// A support script's text read into steps: every kind of step, the lines left out, and what is
// refused (with its line).
#include "autoplay/script/script_steps.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace {

using autoplay::script::ScriptError;
using autoplay::script::ScriptStep;
using Kind = ScriptStep::Kind;

TEST(ScriptSteps, EveryStepIsReadWithItsLine) {
  const auto parsed = autoplay::script::parse_script(
      "# a player's path\r\n"
      "tap StorePanel/Tile4/BuyButton4\r\n"
      "\n"
      "   wait 2.5  \n"
      "clock +24\n"
      "clock -1.5\n"
      "expect-text NotEnoughGold/Body You need 1 more gold.\n"
      "expect-text DailyRewardPanel/ClaimButton/Label\n"
      "expect-key Name Ghost 12\n"
      "screenshot /tmp/a shot.png");
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptStep>>(parsed));
  const auto& steps = std::get<std::vector<ScriptStep>>(parsed);
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].kind, Kind::Tap);
  EXPECT_EQ(steps[0].line, 2);
  EXPECT_EQ(steps[0].path, (std::vector<std::string>{"StorePanel", "Tile4", "BuyButton4"}));
  EXPECT_EQ(steps[1].kind, Kind::Wait);
  EXPECT_EQ(steps[1].line, 4);
  EXPECT_DOUBLE_EQ(steps[1].amount, 2.5);
  EXPECT_DOUBLE_EQ(steps[2].amount, 24.0);
  EXPECT_DOUBLE_EQ(steps[3].amount, -1.5);
  // The path ends at the first space after it; the rest of the line, spaces included, is the text
  // to expect.
  EXPECT_EQ(steps[4].path, (std::vector<std::string>{"NotEnoughGold", "Body"}));
  EXPECT_EQ(steps[4].value, "You need 1 more gold.");
  EXPECT_EQ(steps[5].value, "") << "nothing shown is an empty text";
  EXPECT_EQ(steps[6].name, "Name");
  EXPECT_EQ(steps[6].value, "Ghost 12");
  EXPECT_EQ(steps[7].kind, Kind::Screenshot);
  // A screenshot's path is the whole rest of the line, so the space within it is kept.
  EXPECT_EQ(steps[7].name, "/tmp/a shot.png");
}

// A script text and the line number, counted from 1, that its error must carry.
struct Refused {
  const char* text;
  int line;
};

TEST(ScriptSteps, WhatIsNotAStepIsRefusedWithItsLine) {
  const Refused cases[] = {
      {"tap A/B\nfly away\n", 2},         {"tap A B\n", 1},         {"tap /B\n", 1},
      {"wait soon\n", 1},                 {"wait 90000\n", 1},      {"clock 3\n", 1},
      {"clock +99999999\n", 1},           {"expect-text\n", 1},     {"expect-key gold\n", 1},
      {"\n\nscreenshot\n", 3},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = autoplay::script::parse_script(c.text);
    ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
    EXPECT_EQ(std::get<ScriptError>(parsed).line, c.line);
  }
  // The length is given because a plain literal would end at the NUL: 7 characters for "wait 1\n"
  // and 9 for the second line make 16.
  const auto nul = autoplay::script::parse_script(std::string("wait 1\nta\0p A/B\n", 16));
  ASSERT_TRUE(std::holds_alternative<ScriptError>(nul));
  EXPECT_EQ(std::get<ScriptError>(nul).line, 2);
  // 2 << 20 is 2,097,152 characters on one line that starts with '#'. A short line of that kind is
  // left out, so the refusal here comes from the size.
  EXPECT_TRUE(std::holds_alternative<ScriptError>(autoplay::script::parse_script(std::string(2 << 20, '#'))));
}

}  // namespace
