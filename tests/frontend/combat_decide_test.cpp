// The combat pilot's choice of mode, as a table of situations: what it fights, chases, searches
// or follows, and when it runs for cover, changes cover or comes out.
#include "autoplay/combat_decide.hpp"

#include <gtest/gtest.h>

#include <string>

namespace autoplay {
namespace {

// The name also becomes the test's name in gtest, so it must be unique and made of letters, digits
// or underscores.
struct DecideCase {
  std::string name;
  CombatSituation situation;
  CombatMode mode;
  CoverMove cover;
};

// The starting point for cases in the open. Firing is allowed and the last search for cover is 10
// s back, so neither of them decides a case unless the case changes it.
CombatSituation out_of_cover() {
  CombatSituation s;
  s.can_fire = true;
  s.seconds_since_cover_search = 10.0;
  return s;
}

// One quiet second at the cover, too short to come out, so unchanged it means staying put.
CombatSituation in_cover() {
  CombatSituation s = out_of_cover();
  s.mode = CombatMode::Cover;
  s.at_cover = true;
  s.quiet = true;
  s.seconds_in_cover = 1.0;
  return s;
}

// Works on a copy, so a row names just the fields that differ from its starting point and cannot
// affect another row.
template <typename F>
CombatSituation with(CombatSituation s, F change) {
  change(s);
  return s;
}

class DecideModeTest : public ::testing::TestWithParam<DecideCase> {};

// Both halves of the choice are compared, since the mode alone often tells nothing: a hammered
// player is in Engage whether or not it seeks cover.
TEST_P(DecideModeTest, ChoosesTheModeAndTheCoverMove) {
  const CombatRules rules;  // injection at 55, cover at 40
  const ModeChoice choice = decide_mode(GetParam().situation, rules);
  EXPECT_EQ(choice.mode, GetParam().mode);
  EXPECT_EQ(choice.cover, GetParam().cover);
}

// Neighbouring rows mostly differ in one field, which shows what that field decides. The first
// five give the order of precedence: a target, then a threat seen lately, then the marker, then
// searching. Health of 40 lies exactly on the cover limit and still counts as low, but without an
// injection there is no reason to hide. A search 1 s ago blocks the next one, while 2 s is enough
// for another cover.
INSTANTIATE_TEST_SUITE_P(
    Situations, DecideModeTest,
    ::testing::Values(
        DecideCase{"NobodyKnownSearches", out_of_cover(), CombatMode::Search, CoverMove::None},
        DecideCase{"TheMarkerIsFollowed", with(out_of_cover(), [](auto& s) { s.marker = true; }), CombatMode::Hunt,
                   CoverMove::None},
        DecideCase{"ASoldierSeenLatelyIsChased", with(out_of_cover(), [](auto& s) { s.threats_known = true; }),
                   CombatMode::Chase, CoverMove::None},
        DecideCase{"ChasingGoesBeforeTheMarker",
                   with(out_of_cover(), [](auto& s) { s.threats_known = s.marker = true; }), CombatMode::Chase,
                   CoverMove::None},
        DecideCase{"ATargetIsFought", with(out_of_cover(), [](auto& s) { s.has_target = true; }), CombatMode::Engage,
                   CoverMove::None},
        DecideCase{"HammeredSeeksCover", with(out_of_cover(), [](auto& s) { s.has_target = s.hammered = true; }),
                   CombatMode::Engage, CoverMove::Seek},
        DecideCase{"HammeredButCommittedFightsOn",
                   with(out_of_cover(), [](auto& s) { s.has_target = s.hammered = s.committed = true; }),
                   CombatMode::Engage, CoverMove::None},
        DecideCase{"HammeredAtCloseRangeFightsOn",
                   with(out_of_cover(), [](auto& s) { s.has_target = s.hammered = s.close_fight = true; }),
                   CombatMode::Engage, CoverMove::None},
        DecideCase{"ATargetBeforeTheFireModeSeeksCover",
                   with(out_of_cover(), [](auto& s) { s.has_target = true; s.can_fire = false; }), CombatMode::Engage,
                   CoverMove::Seek},
        DecideCase{"OutgunnedFightsOnUnlessTheRulesSayCover",
                   with(out_of_cover(), [](auto& s) { s.has_target = s.outgunned = true; }), CombatMode::Engage,
                   CoverMove::None},
        DecideCase{"LowHealthWithAnInjectionSeeksCover",
                   with(out_of_cover(), [](auto& s) { s.health = 40; s.has_injection = true; }), CombatMode::Search,
                   CoverMove::Seek},
        DecideCase{"LowHealthWithoutAnInjectionStays", with(out_of_cover(), [](auto& s) { s.health = 40; }),
                   CombatMode::Search, CoverMove::None},
        DecideCase{"CoverIsNotLookedForTwiceInASecond",
                   with(out_of_cover(), [](auto& s) { s.has_target = s.hammered = true; s.seconds_since_cover_search = 1.0; }),
                   CombatMode::Engage, CoverMove::None},
        DecideCase{"InCoverStays", in_cover(), CombatMode::Cover, CoverMove::None},
        DecideCase{"InCoverACloseFightIsFought", with(in_cover(), [](auto& s) { s.close_fight = true; }),
                   CombatMode::Engage, CoverMove::None},
        DecideCase{"QuietLongEnoughComesOut",
                   with(in_cover(), [](auto& s) { s.seconds_in_cover = 3.0; s.quiet_long_enough = true; }),
                   CombatMode::Chase, CoverMove::Leave},
        DecideCase{"NotHealedStaysIn",
                   with(in_cover(), [](auto& s) {
                     // The same 3 s and quiet as in the row before, which comes out. Here health
                     // 50 is under the injection limit of 55 and an injection is at hand, so the
                     // player stays in to heal.
                     s.seconds_in_cover = 3.0;
                     s.quiet_long_enough = s.has_injection = true;
                     s.health = 50;
                   }),
                   CombatMode::Cover, CoverMove::None},
        DecideCase{"HitAtTheCoverTakesAnother",
                   with(in_cover(), [](auto& s) { s.quiet = false; s.seconds_since_cover_search = 2.0; }),
                   CombatMode::Cover, CoverMove::Another},
        DecideCase{"ACoverNotReachedIsGivenUp",
                   with(in_cover(), [](auto& s) { s.at_cover = false; s.seconds_in_cover = 7.0; }), CombatMode::Chase,
                   CoverMove::Leave}),
    [](const auto& info) { return info.param.name; });

// Kept out of the table because the rows there run with the default rules, under which the same
// situation gives no cover move.
TEST(DecideModeRulesTest, OutgunnedSeeksCoverWhenTheRulesSaySo) {
  CombatSituation s = out_of_cover();
  s.has_target = s.outgunned = true;
  CombatRules rules;
  rules.cover_when_outgunned = true;
  EXPECT_EQ(decide_mode(s, rules).cover, CoverMove::Seek);
}

}  // namespace
}  // namespace autoplay
