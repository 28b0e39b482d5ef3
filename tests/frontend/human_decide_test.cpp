// The human-limited player's choices, one situation at a time: soldiers in view and whether the
// player has reacted to them yet, the trigger at range and up close, low health, reloading, empty
// guns, hits and shots from out of sight, the place a soldier was last seen, and exploring.
#include "autoplay/human/human_decide.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

using autoplay::decide_human;
using autoplay::HumanIntent;
using autoplay::HumanSituation;
using autoplay::keys_toward;
using autoplay::SeenEnemy;
using Focus = HumanIntent::Focus;
using Press = HumanIntent::Press;

// A healthy player with a full magazine, exploring toward a place straight ahead.
HumanSituation calm() {
  // The baseline for the tests of decide_human: a case changes just the fields it is about. Fields
  // not set here, such as grenades and cover_yaw, keep the defaults of HumanSituation, so a change
  // to those defaults can shift results too.
  HumanSituation s;
  s.now = 30.0;
  s.health = 100;
  s.ammo = 100;
  s.clips = 2;
  s.magazine = 100;
  s.injections = 2;
  s.goal_yaw = 0.0f;
  s.goal_distance = 20.0f;
  // Straight behind, so a retreat without known cover comes out as walk {0, -1}.
  s.retreat_yaw = 180.0f;
  return s;
}

// The view's elevation that carries a grenade `flat` metres (a throw at 14 m/s).
float lob(float flat) { return glm::degrees(0.5f * std::asin(9.81f * flat / (14.0f * 14.0f))); }

// Builds a soldier from his angle off the crosshair, in degrees, and his distance. The width is
// the angle that 0.55 m covers: about 1.6 degrees at 20 m and 5.2 at 6 m, so the same offset can
// be on target up close and off it at range. The ground position is x to the right and y ahead,
// which gives the spacing between two soldiers.
SeenEnemy soldier(std::uint64_t id, glm::vec2 offset, float distance, bool noticed = true) {
  SeenEnemy e;
  e.id = id;
  e.offset = offset;
  e.distance = distance;
  e.width = glm::degrees(2.0f * std::atan2(0.275f, distance));
  e.noticed = noticed;
  const float yaw = glm::radians(offset.x);
  e.ground = glm::vec2(std::sin(yaw), std::cos(yaw)) * distance;
  return e;
}

// One row of the table: setup alters the calm situation and the other fields are the expected
// answer. Sights, crouch, run and lob are not compared here; the separate tests below cover them.
struct Case {
  const char* name;
  std::function<void(HumanSituation&)> setup;
  Focus focus;
  std::optional<std::uint64_t> target;
  bool fire;
  Press press;
  // x is right (1) or left (-1), y is forward (1) or back (-1), as in the keys_toward cases.
  glm::ivec2 walk;
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HumanDecide : public ::testing::TestWithParam<Case> {};

TEST_P(HumanDecide, ChoosesAsACarefulNewcomerWould) {
  const Case& c = GetParam();
  HumanSituation s = calm();
  c.setup(s);
  const HumanIntent in = decide_human(s);
  EXPECT_EQ(in.focus, c.focus);
  EXPECT_EQ(in.target, c.target);
  EXPECT_EQ(in.fire, c.fire);
  EXPECT_EQ(in.press, c.press);
  EXPECT_EQ(in.walk, c.walk);
}

// Many rows come in pairs that differ in one or two fields, so together they fence in a threshold.
// When a limit in decide_human moves, look at both rows of the pair.
const Case kCases[] = {
    {"NobodyInSightExploresAhead", [](HumanSituation&) {}, Focus::Explore, std::nullopt, false, Press::None, {0, 1}},
    {"AGoalBehindIsTurnedToBeforeWalking", [](HumanSituation& s) { s.goal_yaw = 120.0f; }, Focus::Explore,
     std::nullopt, false, Press::None, {0, 0}},
    {"ASoldierNotYetNoticedChangesNothing",
     [](HumanSituation& s) { s.enemies = {soldier(1, {0.0f, 0.0f}, 20.0f, false)}; }, Focus::Explore, std::nullopt, false,
     Press::None, {0, 1}},
    {"ANoticedSoldierOffTheCrosshairIsAimedAtNotShot",
     [](HumanSituation& s) { s.enemies = {soldier(1, {12.0f, 1.0f}, 20.0f)}; }, Focus::Engage, 1, false, Press::None,
     {0, 0}},
    {"TheCrosshairOnHimPullsTheTrigger", [](HumanSituation& s) { s.enemies = {soldier(1, {0.2f, 0.1f}, 20.0f)}; },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"AtRangeTheBurstEnds",
     [](HumanSituation& s) {
       // At 40 m the soldier is about 0.8 degrees wide, so 0.1 degrees off is on target. The
       // trigger is let go because it has already been held for 0.2 s.
       s.enemies = {soldier(1, {0.1f, 0.0f}, 40.0f)};
       s.fire_held = 0.2;
       s.fire_up = 0.0;
     },
     Focus::Engage, 1, false, Press::None, {0, 0}},
    {"AtRangeTheNextBurstWaitsAMoment",
     [](HumanSituation& s) {
       s.enemies = {soldier(1, {0.1f, 0.0f}, 40.0f)};
       // On target again, but the trigger has been up for just 0.1 s, too short a pause for the
       // next burst.
       s.fire_up = 0.1;
     },
     Focus::Engage, 1, false, Press::None, {0, 0}},
    {"UpCloseTheTriggerStaysDown",
     [](HumanSituation& s) {
       // Half a degree off still hits at 6 m, where he is about 5.2 degrees wide, and three
       // seconds of holding the trigger do not end the fire.
       s.enemies = {soldier(1, {0.5f, 0.0f}, 6.0f)};
       s.fire_held = 3.0;
       s.fire_up = 0.0;
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"TheSoldierAlreadyFoughtIsKeptOverANearerOne",
     [](HumanSituation& s) {
       // Soldier 1 is both nearer and on the crosshair, so engaged alone makes the choice. Fire
       // stays off because soldier 2 is 10 degrees away and only about 1.3 wide.
       s.enemies = {soldier(1, {0.0f, 0.0f}, 8.0f), soldier(2, {10.0f, 0.0f}, 25.0f)};
       s.engaged = 2;
     },
     Focus::Engage, 2, false, Press::None, {0, 0}},
    {"OfTwoNewOnesTheOneNearTheCrosshairComesFirst",
     [](HumanSituation& s) { s.enemies = {soldier(1, {40.0f, 0.0f}, 15.0f), soldier(2, {3.0f, 0.0f}, 18.0f)}; },
     Focus::Engage, 2, false, Press::None, {0, 0}},
    {"WhileReloadingUpCloseHeIsAimedAtButNotShot",
     [](HumanSituation& s) {
       s.enemies = {soldier(1, {0.0f, 0.0f}, 6.0f)};
       s.ammo = 0;
       // With a reload under way the empty magazine must not lead to a second Reload press;
       // compare the next row.
       s.reloading = true;
     },
     Focus::Engage, 1, false, Press::None, {0, 0}},
    {"AnEmptyMagazineIsReloadedEvenInAFight",
     [](HumanSituation& s) {
       s.enemies = {soldier(1, {0.0f, 0.0f}, 6.0f)};
       s.ammo = 0;
     },
     Focus::Engage, 1, false, Press::Reload, {0, 0}},
    {"ALowMagazineIsToppedUpOnlyWithNobodyInSight", [](HumanSituation& s) { s.ammo = 20; }, Focus::Explore,
     std::nullopt, false, Press::Reload, {0, 1}},
    {"ALowMagazineInAFightIsShotEmptyFirst",
     [](HumanSituation& s) {
       // The same 20 rounds as in the row above, where they did call for a reload; a soldier in
       // view puts it off.
       s.ammo = 20;
       s.enemies = {soldier(1, {0.0f, 0.0f}, 20.0f)};
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"ADryGunIsPutAway",
     [](HumanSituation& s) {
       s.ammo = 0;
       // No clips are left, so a reload could not help and the weapon is changed instead.
       s.clips = 0;
       s.gun_dry = true;
     },
     Focus::Explore, std::nullopt, false, Press::NextWeapon, {0, 1}},
    {"LowHealthWithNobodyInSightHeals", [](HumanSituation& s) { s.health = 50; }, Focus::Explore, std::nullopt, false,
     Press::Injection, {0, 1}},
    {"LowHealthInAFightWaitsForTheFightToEnd",
     [](HumanSituation& s) {
       // The health that calls for an injection in the row above, now with a soldier 10 m away:
       // shooting comes first.
       s.health = 50;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 10.0f)};
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"VeryLowHealthUpCloseHealsEvenInAFight",
     [](HumanSituation& s) {
       // Lower health changes the order: the injection is pressed and the trigger released,
       // although the soldier is on the crosshair.
       s.health = 25;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 6.0f)};
     },
     Focus::Engage, 1, false, Press::Injection, {0, 0}},
    {"NoInjectionLeftNoHeal",
     [](HumanSituation& s) {
       s.health = 25;
       s.injections = 0;
     },
     Focus::Explore, std::nullopt, false, Press::None, {0, 1}},
    {"AnInjectionJustUsedIsNotUsedAgainAtOnce",
     [](HumanSituation& s) {
       s.health = 40;
       // One second after the last injection is too soon for another, even with health at 40 and
       // injections left.
       s.since_injection = 1.0;
     },
     Focus::Explore, std::nullopt, false, Press::None, {0, 1}},
    {"HeavyFireAtRangeBacksOffTheWayTheyCame",
     [](HumanSituation& s) {
       s.health = 50;
       // No cover is given, so the way back is the baseline's retreat_yaw of 180, and the trigger
       // stays down while walking backward.
       s.damage_recent = 35;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
     },
     Focus::Retreat, 1, true, Press::None, {0, -1}},
    {"HeavyFireUpCloseIsFoughtOut",
     [](HumanSituation& s) {
       s.health = 50;
       s.damage_recent = 35;
       // The same health and damage as in the row above; just the distance, 5 m instead of 25,
       // turns the retreat into a fight.
       s.enemies = {soldier(1, {0.1f, 0.0f}, 5.0f)};
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"AHitTooFreshToReactToChangesNothing",
     [](HumanSituation& s) {
       // A reaction delay: 0.1 s after the hit nothing changes, while 0.5 s after it, in the next
       // row, the player turns.
       s.since_hit = 0.1;
       s.hit_yaw = 150.0f;
     },
     Focus::Explore, std::nullopt, false, Press::None, {0, 1}},
    {"AHitFromBehindIsTurnedToward",
     [](HumanSituation& s) {
       s.since_hit = 0.5;
       s.hit_yaw = 150.0f;
     },
     Focus::FaceHit, std::nullopt, false, Press::None, {0, 0}},
    {"AShotHeardAheadIsWalkedTowardAfterListening",
     [](HumanSituation& s) {
       // Past the listening time: 2.5 s after the shot the player walks, while the later row with
       // 1.0 s stands still.
       s.since_heard = 2.5;
       s.heard_yaw = 10.0f;
     },
     Focus::FaceSound, std::nullopt, false, Press::None, {0, 1}},
    {"TheLastPlaceASoldierWasSeenIsHunted",
     [](HumanSituation& s) {
       s.remembered_yaw = -20.0f;
       s.remembered_distance = 15.0f;
       s.since_remembered = 5.0;
     },
     Focus::Hunt, std::nullopt, false, Press::None, {0, 1}},
    {"AnOldSightingIsLeftForExploring",
     [](HumanSituation& s) {
       s.remembered_yaw = -20.0f;
       s.remembered_distance = 15.0f;
       // The same place as in the row above, but 40 s old instead of 5, so the goal wins again.
       s.since_remembered = 40.0;
     },
     Focus::Explore, std::nullopt, false, Press::None, {0, 1}},
    {"AShotJustHeardIsListenedToWhereThePlayerStands",
     [](HumanSituation& s) {
       s.since_heard = 1.0;
       s.heard_yaw = 10.0f;
     },
     Focus::FaceSound, std::nullopt, false, Press::None, {0, 0}},
    {"HurtAtRangeBacksOffToCoverStillShooting",
     [](HumanSituation& s) {
       s.health = 45;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
       // Cover is preferred to the baseline retreat_yaw, which would give {0, -1}. The yaw of 150
       // is nearer to 135 than to 180, hence back and right.
       s.cover_yaw = 150.0f;
     },
     Focus::Retreat, 1, true, Press::None, {1, -1}},
    {"HurtAtRangeWithNoWayBackHealsWhereHeStands",
     [](HumanSituation& s) {
       s.health = 25;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
       // The baseline has a way back, so it must be cleared here. With no cover either, the player
       // stays and heals although the soldier is 25 m off.
       s.retreat_yaw.reset();
     },
     Focus::Engage, 1, false, Press::Injection, {0, 0}},
    {"BehindCoverTheHurtPlayerStaysDown",
     [](HumanSituation& s) {
       s.health = 45;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
       // Already in cover, so the focus is still Retreat but no key is pressed to walk, and he
       // goes on shooting.
       s.in_cover = true;
     },
     Focus::Retreat, 1, true, Press::None, {0, 0}},
    {"HitHardAtRangeGoesToCover",
     [](HumanSituation& s) {
       // Health is still 100, so the recent damage alone sends him to cover. The next row has the
       // same cover but 8 damage and stays, so the limit lies between 8 and 22.
       s.damage_recent = 22;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
       s.cover_yaw = -60.0f;
     },
     Focus::Retreat, 1, true, Press::None, {-1, 1}},
    {"HitLightlyAtRangeFightsOn",
     [](HumanSituation& s) {
       s.damage_recent = 8;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
       s.cover_yaw = -60.0f;
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"TwoShootingUpCloseAreTakenOneAtATimeFromCover",
     [](HumanSituation& s) {
       // A damage of 8 does not move him against a single soldier at range; here a second one, 7 m
       // away, and known cover do.
       s.damage_recent = 8;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 6.0f), soldier(2, {30.0f, 0.0f}, 7.0f)};
       s.cover_yaw = 180.0f;
     },
     Focus::Retreat, 1, true, Press::None, {0, -1}},
    {"TwoShootingUpCloseWithNoCoverAreFoughtOut",
     [](HumanSituation& s) {
       s.damage_recent = 8;
       // Without cover_yaw he does not fall back on the baseline's retreat_yaw: two soldiers this
       // close are fought where he stands.
       s.enemies = {soldier(1, {0.1f, 0.0f}, 6.0f), soldier(2, {30.0f, 0.0f}, 7.0f)};
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"AnEmptyMagazineAtRangeIsReloadedOnTheWayToCover",
     [](HumanSituation& s) {
       s.ammo = 0;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
       // Reloading and walking go together at range. The yaw of -100 is nearest to straight left,
       // hence {-1, 0}.
       s.cover_yaw = -100.0f;
     },
     Focus::Retreat, 1, false, Press::Reload, {-1, 0}},
    {"AnEmptyMagazineUpCloseIsReloadedWhereHeStands",
     [](HumanSituation& s) {
       s.ammo = 0;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 5.0f)};
       s.cover_yaw = -100.0f;
     },
     Focus::Engage, 1, false, Press::Reload, {0, 0}},
    {"TwoSoldiersTogetherGetAGrenadeOnceTheArcIsUp",
     [](HumanSituation& s) {
       s.grenades = 3;
       // By their ground positions the two stand about 1.5 m apart, close enough for one grenade.
       s.enemies = {soldier(1, {0.5f, -2.0f}, 14.0f), soldier(2, {6.0f, -2.0f}, 14.5f)};
       // The view is already at the throwing angle: half of asin(9.81 * 14 / 196), about 22
       // degrees. The next row leaves the pitch alone and so gets no press.
       s.pitch = lob(14.0f);
     },
     Focus::Engage, 1, false, Press::Grenade, {0, 0}},
    {"AGrenadeWaitsForTheViewToReachTheArc",
     [](HumanSituation& s) {
       s.grenades = 3;
       s.enemies = {soldier(1, {0.5f, -2.0f}, 14.0f), soldier(2, {6.0f, -2.0f}, 14.5f)};
     },
     Focus::Engage, 1, false, Press::None, {0, 0}},
    {"ASoldierAloneIsShotNotBombed",
     [](HumanSituation& s) {
       s.grenades = 3;
       s.enemies = {soldier(1, {0.1f, 0.0f}, 14.0f)};
       // The view is at the arc and grenades are at hand, so the missing second soldier is the one
       // thing that rules out a throw.
       s.pitch = lob(14.0f);
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"SoldiersFarApartAreShotOneAtATime",
     [](HumanSituation& s) {
       s.grenades = 3;
       // Both are within throwing distance, but 40 degrees at 14 m puts them about 9.6 m apart,
       // too far for one grenade.
       s.enemies = {soldier(1, {0.1f, 0.0f}, 14.0f), soldier(2, {40.0f, 0.0f}, 14.0f)};
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"SoldiersTooFarForAThrowAreShot",
     [](HumanSituation& s) {
       s.grenades = 3;
       // On level ground 14 m/s carries about 20 m at most. For 30 m the lob formula would need
       // the asin of 1.5, which does not exist.
       s.enemies = {soldier(1, {0.1f, 0.0f}, 30.0f), soldier(2, {3.0f, 0.0f}, 30.0f)};
     },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"WithoutGrenadesAGroupIsShot",
     [](HumanSituation& s) { s.enemies = {soldier(1, {0.1f, 0.0f}, 14.0f), soldier(2, {6.0f, 0.0f}, 14.5f)}; },
     Focus::Engage, 1, true, Press::None, {0, 0}},
    {"RecoveringBehindCoverStaysPut",
     [](HumanSituation& s) {
       // With no soldier in view the stop in cover is used to heal, and the baseline's goal ahead
       // does not draw him out.
       s.recovering = true;
       s.in_cover = true;
       s.health = 60;
     },
     Focus::Recover, std::nullopt, false, Press::Injection, {0, 0}},
    {"NothingToDoWaits", [](HumanSituation& s) { s.goal_yaw.reset(); }, Focus::Wait, std::nullopt, false, Press::None,
     {0, 0}},
};

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Situations, HumanDecide, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HumanDecide, SightsGoUpAtRangeOnly) {
  HumanSituation s = calm();
  s.enemies = {soldier(1, {0.0f, 0.0f}, 30.0f)};
  EXPECT_TRUE(decide_human(s).sights);
  s.enemies = {soldier(1, {0.0f, 0.0f}, 6.0f)};
  EXPECT_FALSE(decide_human(s).sights);
}

TEST(HumanDecide, CrouchesBehindCoverAndWhileListening) {
  HumanSituation s = calm();
  s.since_heard = 1.0;
  EXPECT_TRUE(decide_human(s).crouch);
  // Starts over from the baseline so that the shot heard above cannot be what makes him crouch
  // below.
  s = calm();
  s.health = 45;
  s.enemies = {soldier(1, {0.1f, 0.0f}, 25.0f)};
  s.in_cover = true;
  EXPECT_TRUE(decide_human(s).crouch);
  s.in_cover = false;
  // Recovering without cover must not crouch; it is being in cover that keeps him down.
  s.recovering = true;
  s.enemies.clear();
  EXPECT_FALSE(decide_human(s).crouch);
}

TEST(HumanDecide, AGrenadeAimRaisesTheViewAndHoldsItThroughTheThrow) {
  HumanSituation s = calm();
  s.grenades = 3;
  // The pitch is left at its default, so the first call has to ask for the arc by setting lob, not
  // throw at once.
  s.enemies = {soldier(1, {0.5f, -2.0f}, 14.0f), soldier(2, {6.0f, -2.0f}, 14.5f)};
  const HumanIntent aiming = decide_human(s);
  // Has to stop the test when lob is empty, because the next line dereferences it.
  ASSERT_TRUE(aiming.lob);
  EXPECT_NEAR(*aiming.lob, lob(14.0f), 0.5f);
  // Plays the state after the key press: one grenade fewer and a fresh since_grenade, while the
  // two soldiers still stand together.
  s.grenades = 2;
  s.since_grenade = 0.3;  // the key went down a moment ago: the view stays up, nothing more
  const HumanIntent throwing = decide_human(s);
  EXPECT_TRUE(throwing.lob);
  EXPECT_EQ(throwing.press, Press::None);
  s.since_grenade = 2.0;  // thrown; the next waits
  const HumanIntent after = decide_human(s);
  EXPECT_FALSE(after.lob);
  // Either one shows a return to shooting. Fire alone would be too strict: the soldier is about 2
  // degrees off the crosshair and only about 2.3 wide.
  EXPECT_TRUE(after.fire || after.target);
}

TEST(HumanDecide, RunsOnlyToFarGoalsWhenHealthy) {
  HumanSituation s = calm();
  EXPECT_TRUE(decide_human(s).run);
  s.goal_distance = 5.0f;
  EXPECT_FALSE(decide_human(s).run);
  s.goal_distance = 20.0f;
  s.since_contact = 5.0;  // a fight a moment ago: walking, not running
  EXPECT_FALSE(decide_human(s).run);
  // Puts the last contact far in the past, so the low health is the only thing left that can stop
  // the run.
  s.since_contact = 1e9;
  s.health = 40;
  s.injections = 0;
  EXPECT_FALSE(decide_human(s).run);
}

// A direction relative to the view, in degrees with right positive, and the keys expected for it.
struct KeysCase {
  float yaw;
  glm::ivec2 keys;
};

class KeysToward : public ::testing::TestWithParam<KeysCase> {};

// The expected keys are the nearest of eight directions 45 degrees apart: -100 is 10 away from
// left and 35 from back-left, so it gives {-1, 0}.
TEST_P(KeysToward, CombineWasdAsAPersonDoes) { EXPECT_EQ(keys_toward(GetParam().yaw), GetParam().keys); }

// The last rows check the wrap: -170 rounds to straight back across the 180 seam, and 540 is one
// full turn more than 180.
INSTANTIATE_TEST_SUITE_P(Directions, KeysToward,
                         ::testing::Values(KeysCase{0.0f, {0, 1}}, KeysCase{45.0f, {1, 1}}, KeysCase{-45.0f, {-1, 1}},
                                           KeysCase{90.0f, {1, 0}}, KeysCase{-100.0f, {-1, 0}},
                                           KeysCase{135.0f, {1, -1}}, KeysCase{180.0f, {0, -1}},
                                           KeysCase{-170.0f, {0, -1}}, KeysCase{540.0f, {0, -1}}));

}  // namespace
