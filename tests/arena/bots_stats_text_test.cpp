// The statistics text of the roster: the documented form, a round trip, and every malformed text
// refused whole.
#include "arena/bots_stats_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using arena::BotsStats;
using kit::Team;

TEST(BotsStatsTextTest, WritesTheDocumentedForm) {
  const std::vector<BotsStats> stats = {{"Cody", 0, 1, 0, Team::Delta, 1001}, {"Sarah", 0, 0, 0, Team::Recon, 2001}};
  // Commas part the six fields and a bar closes every record, the last one included. Teams are
  // written as numbers, Delta as 1 and Recon as 2.
  EXPECT_EQ(arena::FormatBotsStats(stats), "Cody,0,1,0,1,1001|Sarah,0,0,0,2,2001|");
  EXPECT_EQ(arena::FormatBotsStats({}), "");
}

TEST(BotsStatsTextTest, ReadsBackWhatItWrites) {
  // The records cover a name with a space and the teams None and All, which the first test leaves
  // out.
  const std::vector<BotsStats> stats = {{"John 2", 7, 3, 175, Team::None, 1004}, {"Gao", 0, 12, 0, Team::All, 99999}};
  const auto parsed = arena::ParseBotsStats(arena::FormatBotsStats(stats));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, stats);
  // Empty pieces are skipped; an empty text is an empty roster.
  EXPECT_EQ(arena::ParseBotsStats("||Cody,0,1,0,1,1001||")->size(), 1u);
  // Empty text still yields a value, an empty list, which a caller can tell apart from the nullopt
  // of a refusal.
  EXPECT_TRUE(arena::ParseBotsStats("")->empty());
}

TEST(BotsStatsTextTest, RefusesMalformedTextsWhole) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Fields are counted from 1 with the name first, so "zero" in "Cody,zero" is field 2. The record
  // before a bad one is refused along with it: Sarah's is complete, yet nothing is returned.
  const std::vector<Case> cases = {
      {"five fields", "Cody,0,1,0,1|", "5 fields"},
      {"seven fields", "Cody,0,1,0,1,1001,9|", "7 fields"},
      {"a word for a number", "Cody,zero,1,0,1,1001|", "field 2"},
      {"a number with a tail", "Cody,0,1x,0,1,1001|", "field 3"},
      {"a negative count", "Cody,0,-1,0,1,1001|", "field 3"},
      {"past 32 bits", "Cody,0,1,0,1,99999999999|", "field 6"},
      {"a team past All", "Cody,0,1,0,4,1001|", "team 4"},
      {"no name", ",0,1,0,1,1001|", "no usable name"},
      {"a name twice", "Cody,0,1,0,1,1001|Cody,0,0,0,2,2001|", "repeats"},
      {"a good record before a bad one", "Sarah,0,0,0,2,2001|Cody,0,1|", "record 2"},
      {"far too long", std::string(20000, 'a'), "longer than"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(arena::ParseBotsStats(c.text, &error).has_value()) << c.what;
    // Only a fragment is searched for, so the rest of the message may be reworded.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
