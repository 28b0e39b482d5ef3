// The failure path: the fail label at 5 health or less, the failure sequence at 0 or on "end
// mission", the weapon offer after the first two failures, and the one revive of a mission.
#include "gameplay_bench.hpp"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

using mission::GameplayController;
using mission_test::Bench;
namespace keys = core::keys;

// Plays saved slot 2, whose target is five kills, with a player at 100 health. The events report
// that slot as 3.
class FailurePath : public ::testing::Test {
 protected:
  FailurePath() {
    c = &bench.start(2);
    damage = &bench.add_player(100.0f);
    // Past the player's spawn protection.
    bench.runner.run_game_seconds(2.5);
  }

  // Goes through the real damage handler, so the controller learns of the lost health the same way
  // as in play.
  void hit(float amount) { damage->OnEnemyDamage(amount, glm::vec3(0.0f, 0.0f, 10.0f), 1); }

  Bench bench;
  GameplayController* c = nullptr;
  kit::kv_PlayerDamage* damage = nullptr;
};

// The limit is inclusive: 100 - 94 leaves 6 and play goes on, then one more point leaves 5 and the
// label opens. The label alone logs no "LevelFail", since the player may still revive.
TEST_F(FailurePath, FiveHealthOrLessOpensTheFailLabelAndFreezesTime) {
  hit(94.0f);
  EXPECT_FALSE(c->isLevelFailed);
  EXPECT_EQ(bench.speed(), 1.0f);
  hit(1.0f);  // exactly 5 left
  EXPECT_TRUE(c->isLevelFailed);
  EXPECT_TRUE(c->levelFailLabel->active());
  EXPECT_FALSE(c->levelFailPanel->active());
  EXPECT_EQ(bench.speed(), 0.0f);
  EXPECT_EQ(bench.events_named("LevelFail"), 0);
}

// 100 - 150 passes both limits in one hit, so the label and the sequence must both start. The
// saved death count goes from 1 to 2.
TEST_F(FailurePath, OneHitFromAboveFiveToZeroOpensTheLabelAndRunsTheSequence) {
  keys::kDeath.write(bench.prefs(), 1);
  hit(150.0f);
  EXPECT_TRUE(c->levelFailLabel->active());
  EXPECT_TRUE(c->FailSequenceStarted());
  EXPECT_TRUE(damage->isDead());
  EXPECT_EQ(bench.key(keys::kDeath), 2);
  const auto* fail = bench.last_event("LevelFail");
  ASSERT_NE(fail, nullptr);
  ASSERT_EQ(fail->params.size(), 3u);
  EXPECT_EQ(fail->params[0], engine::AnalyticsParam("levelIndex_111", 3));
  EXPECT_EQ(fail->params[1], engine::AnalyticsParam("EnemyKilled", 0));
  // The played time depends on how long the fixture has run, so only the parameter's name is
  // checked.
  EXPECT_EQ(fail->params[2].name, "TimePlayed");
  // The panel comes after 1.5 s of real time while game time stands still.
  bench.runner.run_real_seconds(1.4);
  // The two runs end at 1.4 s and 1.6 s, either side of the 1.5 s delay. It has to be measured in
  // real time, because at speed 0 a wait in game time would never end.
  EXPECT_FALSE(c->levelFailPanel->active());
  bench.runner.run_real_seconds(0.2);
  EXPECT_TRUE(c->levelFailPanel->active());
  EXPECT_FALSE(c->levelFailLabel->active());
  EXPECT_EQ(bench.speed(), 0.0f);
}

// The second press must find the sequence already running and change nothing: one death, one
// weapon offer count and one event.
TEST_F(FailurePath, EndingTheMissionTwiceCountsOneFailure) {
  hit(96.0f);
  c->_EndMissionButton();
  c->_EndMissionButton();
  bench.runner.run_real_seconds(2.0);
  EXPECT_EQ(bench.key(keys::kDeath), 1);
  EXPECT_EQ(bench.key(keys::kWeaponPopCount), 1);
  EXPECT_EQ(bench.events_named("LevelFail"), 1);
  EXPECT_TRUE(c->levelFailPanel->active());
}

// The revive is used up at the first label. The next fall to 3 health therefore opens nothing and
// time keeps running, and the following hit of 10 takes the player below zero and starts the
// sequence directly.
TEST_F(FailurePath, ARevivesHealsOnceAndALaterFallGoesStraightToTheSequence) {
  hit(97.0f);  // 3 left: the label
  ASSERT_TRUE(c->levelFailLabel->active());
  c->_ReviveButton();
  EXPECT_EQ(bench.speed(), 1.0f);
  EXPECT_FLOAT_EQ(damage->health, 100.0f);  // 3 + 100, capped at the maximum
  EXPECT_TRUE(c->gameplayPanel->active());
  EXPECT_FALSE(c->levelFailLabel->active());
  // A revive is logged under "LevelFail" too, told apart by its "Revive" parameter.
  const auto* revive = bench.last_event("LevelFail");
  ASSERT_NE(revive, nullptr);
  EXPECT_EQ(revive->params, engine::AnalyticsParams({{"levelIndex_111", 3}, {"Revive", 1}}));

  hit(97.0f);  // 3 left again: no second label
  EXPECT_FALSE(c->levelFailLabel->active());
  EXPECT_EQ(bench.speed(), 1.0f);
  hit(10.0f);
  EXPECT_TRUE(c->FailSequenceStarted());
  EXPECT_TRUE(damage->isDead());
}

// Two real seconds are enough for the fail panel to be up. A revive after that must neither
// restart the clock nor bring the label back.
TEST_F(FailurePath, ARefillThatArrivesAfterTheSequenceBeganRevivesNobody) {
  hit(150.0f);
  bench.runner.run_real_seconds(2.0);
  c->_ReviveButton();
  EXPECT_EQ(bench.speed(), 0.0f);
  EXPECT_TRUE(c->levelFailPanel->active());
  EXPECT_FALSE(c->levelFailLabel->active());
}

// Five kills complete slot 2. The hit then leaves 1 health, which would open the fail label in a
// running mission, but the slow motion of the completion must go on.
TEST_F(FailurePath, AStrayHitAfterTheLastKillDoesNotFailTheMission) {
  bench.kill(5);
  hit(99.0f);
  EXPECT_FALSE(c->isLevelFailed);
  EXPECT_FALSE(c->levelFailLabel->active());
  EXPECT_FLOAT_EQ(bench.speed(), GameplayController::kSlowMoScale);
}

TEST(WeaponOffer, OnlyTheFirstTwoFailuresOfARunOpenIt) {
  struct Case {
    int count_before;
    bool offered;
  };
  // The count before the failure decides: 0 and 1 open the offer, 2 and above do not.
  for (const Case& p : {Case{0, true}, Case{1, true}, Case{2, false}, Case{5, false}}) {
    Bench bench;
    keys::kWeaponPopCount.write(bench.prefs(), p.count_before);
    keys::kOffersPopUpFail.write(bench.prefs(), 4);
    GameplayController& c = bench.start(0);
    c._EndMissionButton();
    EXPECT_EQ(c.weaponBuyPopUp->active(), p.offered) << p.count_before;
    // The count rises even when no offer is shown, so it counts failures rather than offers.
    EXPECT_EQ(bench.key(keys::kWeaponPopCount), p.count_before + 1);
    const auto* offer = bench.last_event("OffersPopUpFail");
    EXPECT_EQ(offer != nullptr, p.offered);
    // The event carries the raised counter: 4 was saved, so it reports 5.
    if (offer) EXPECT_EQ(offer->params, engine::AnalyticsParams({{"count", 5}}));
  }
}

}  // namespace
