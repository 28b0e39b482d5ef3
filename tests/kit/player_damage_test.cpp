// The player's damage handling: the campaign's fail thresholds, spawn protection, heals, and what
// a hit leaves for the HUD (sound, direction, shake, display).
#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/ui/ui_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_player_body_part.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/player_builder.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/health_bar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using kit::kv_PlayerDamage;

// The mission controller as the player's damage handling sees it: it counts the fail label and
// the failure sequences it is asked for.
class RecordingMission : public mission::GameplayController {
 public:
  // Counts the times the fail label is opened; sequences below counts the failure sequences. The
  // threshold cases compare both to tell the two stages apart.
  int labels = 0;
  int sequences = 0;
  void OnLevelFailed() override {
    ++labels;
    // The base version still runs, because later hits and the frozen clock depend on the state
    // that a failed level leaves behind.
    GameplayController::OnLevelFailed();
  }
  engine::Routine ShowLevelFail() override {
    ++sequences;
    // Makes the function a coroutine that finishes at once, so the sequence is counted without
    // being played.
    co_return;
  }
};

// Puts a complete player at the origin, facing +Z, on a floor whose top is at y = 0. There is no
// mission unless a test calls add_mission, and spawn protection is on, so tests that need a hit to
// land at once set its time to zero first.
class PlayerDamageScene : public ::testing::Test {
 protected:
  PlayerDamageScene() {
    engine::Entity& floor = engine.create_entity("Floor");
    floor.add<engine::BoxCollider>(glm::vec3(40, 1, 40), glm::vec3(0, -0.5f, 0));
    player = &mission::build_player(engine, {0, 0, 0}, 0.0f);
    damage = player->find<kv_PlayerDamage>();
  }

  RecordingMission& add_mission() {
    auto& m = engine.create_entity("GameplayController").add<RecordingMission>();
    return m;
  }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 3};
  engine::Entity* player = nullptr;
  kv_PlayerDamage* damage = nullptr;
};

TEST_F(PlayerDamageScene, StartsAtFullHealthReadableThroughItsBar) {
  EXPECT_FLOAT_EQ(damage->health, 100.0f);
  EXPECT_FLOAT_EQ(damage->maxHealth, 100.0f);
  EXPECT_FLOAT_EQ(damage->SpawnProtectionTime, 2.0f);
  auto* bar = player->find<kit::HealthBar>();
  ASSERT_NE(bar, nullptr);
  // The bar has no health of its own to check here: it reads the player's through this link, and
  // the next line confirms the value that arrives.
  EXPECT_TRUE(bar->healthLink.IsLinked());
  EXPECT_FLOAT_EQ(bar->GetCurrentHealth(), 100.0f);
}

// The campaign thresholds: each case is the health before, the hits in order, and what the mission
// was asked for.
struct ThresholdCase {
  const char* name;
  float start;
  bool already_failed;  // a revive happened earlier in the mission
  std::vector<float> hits;
  int labels;
  int sequences;
  float health;
  bool dead;
};

class CampaignThresholds : public PlayerDamageScene, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(CampaignThresholds, LabelThenFailureSequence) {
  const ThresholdCase& c = GetParam();
  RecordingMission& mission = add_mission();
  // Setting the flag by hand stands in for a label that was opened and then revived from, without
  // playing through it.
  mission.isLevelFailed = c.already_failed;
  // No game time passes in this test, so with the default protection the hits would be ignored.
  damage->SpawnProtectionTime = 0.0f;
  damage->health = c.start;
  for (float hit : c.hits) damage->OnEnemyDamage(hit, {0, 1, 10}, 1);
  EXPECT_EQ(mission.labels, c.labels);
  EXPECT_EQ(mission.sequences, c.sequences);
  EXPECT_FLOAT_EQ(damage->health, c.health);
  EXPECT_EQ(damage->isDead(), c.dead);
}

// The label opens at 5 or less and the sequence starts at 0. From 12, a hit of 8 leaves 4 and
// opens the label; a further 4 reaches 0 and starts the sequence without a second label. A single
// hit from 30 to 0 crosses both limits and triggers both. Health 5 counts as low and 6 does not.
// Once the level has been failed the label stays shut, and three hits on a player with 4 health
// start one sequence.
INSTANTIATE_TEST_SUITE_P(
    Hits, CampaignThresholds,
    ::testing::Values(
        ThresholdCase{"TwelveToFourOpensTheLabel", 12, false, {8}, 1, 0, 4, false},
        ThresholdCase{"AFurtherHitToZeroStartsTheSequence", 12, false, {8, 4}, 1, 1, 0, true},
        ThresholdCase{"OneHitFromAboveFiveToZeroDoesBoth", 30, false, {30}, 1, 1, 0, true},
        ThresholdCase{"BelowZeroIsSetToZero", 30, false, {45}, 1, 1, 0, true},
        ThresholdCase{"ExactlyFiveOpensTheLabel", 6, false, {1}, 1, 0, 5, false},
        ThresholdCase{"SixStaysInPlay", 100, false, {94}, 0, 0, 6, false},
        ThresholdCase{"AfterAReviveTheLabelDoesNotOpenAgain", 50, true, {48}, 0, 0, 2, false},
        ThresholdCase{"AfterAReviveZeroGoesStraightToTheSequence", 50, true, {48, 2}, 0, 1, 0, true},
        ThresholdCase{"HitsAfterDeathAreIgnored", 4, true, {10, 10, 10}, 0, 1, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDamageScene, TheLabelFreezesTimeAndDeathFadesTheBar) {
  RecordingMission& mission = add_mission();
  damage->SpawnProtectionTime = 0.0f;
  runner.step(2);
  damage->health = 12.0f;
  damage->OnEnemyDamage(8.0f, {0, 0, 5}, 0);
  EXPECT_TRUE(mission.isLevelFailed);
  EXPECT_FLOAT_EQ(engine.clock().speed(), 0.0f);
  // This hit arrives while the clock stands still, and must still take the remaining 4 health to
  // zero.
  damage->OnEnemyDamage(8.0f, {0, 0, 5}, 0);
  EXPECT_TRUE(damage->isDead());
  auto* bar = player->find<kit::HealthBar>();
  // No frame runs after the hit, so the bar has to be hidden by the death itself and not by a
  // later update.
  EXPECT_FLOAT_EQ(bar->canvasGroup->alpha, bar->alphaSettings.nullAlpha);
  EXPECT_FALSE(player->find<kit::kv_PlayerController>()->isControlable);
}

TEST_F(PlayerDamageScene, WithoutAMissionThePlayerSimplyDiesAtZero) {
  damage->SpawnProtectionTime = 0.0f;
  int deaths = 0;
  damage->onDeath.add_listener([&] { ++deaths; });
  damage->OnEnemyDamage(99.0f, {0, 0, 5}, 0);
  // One health is left, which would open the label in the campaign; with no mission the player
  // just stays alive.
  EXPECT_FALSE(damage->isDead());
  damage->OnEnemyDamage(5.0f, {0, 0, 5}, 0);
  EXPECT_TRUE(damage->isDead());
  EXPECT_FLOAT_EQ(damage->health, 0.0f);
  // A second death must not reach the listeners again, so the count stays at 1.
  damage->Die();
  EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerDamageScene, AnArenaPlayerDiesAtZeroWithoutTheCampaignRules) {
  RecordingMission& mission = add_mission();
  damage->isSinglePlayer = false;
  damage->SpawnProtectionTime = 0.0f;
  // Leaves 3 health, below the campaign's limit of 5. The mission is present, so isSinglePlayer
  // being false is what keeps the label shut.
  damage->OnEnemyDamage(97.0f, {0, 0, 5}, 0);
  EXPECT_EQ(mission.labels, 0);
  damage->OnEnemyDamage(3.0f, {0, 0, 5}, 0);
  EXPECT_TRUE(damage->isDead());
  EXPECT_EQ(mission.sequences, 0);
}

struct ProtectionCase {
  const char* name;
  double seconds_after_spawn;
  float health_after_hit;
};

class SpawnProtection : public PlayerDamageScene, public ::testing::WithParamInterface<ProtectionCase> {};

TEST_P(SpawnProtection, HitsAreIgnoredForTwoSeconds) {
  const ProtectionCase& c = GetParam();
  runner.run_game_seconds(c.seconds_after_spawn);
  // The expected health doubles as the expected protection: 100 after the hit means that it was
  // ignored.
  EXPECT_EQ(damage->IsSpawnProtected(), c.health_after_hit == 100.0f);
  damage->OnEnemyDamage(20.0f, {0, 0, 5}, 0);
  EXPECT_FLOAT_EQ(damage->health, c.health_after_hit);
}

// The times lie just either side of the two-second limit. At 2.1 s the hit of 20 lands and leaves
// 80.
INSTANTIATE_TEST_SUITE_P(Times, SpawnProtection,
                         ::testing::Values(ProtectionCase{"AtOnce", 0.0, 100.0f},
                                           ProtectionCase{"JustBefore", 1.9, 100.0f},
                                           ProtectionCase{"JustAfter", 2.1, 80.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDamageScene, ARespawnProtectsAgain) {
  // Outlasts the first protection, so that the ignored hit below can only be due to the reset.
  runner.run_game_seconds(2.5);
  damage->ResetSpawnProtection();
  damage->OnEnemyDamage(20.0f, {0, 0, 5}, 0);
  EXPECT_FLOAT_EQ(damage->health, 100.0f);
}

struct HealCase {
  const char* name;
  float before;
  int amount;
  float after;
  // How often listeners must be told of a new health value.
  int syncs;
};

class Heals : public PlayerDamageScene, public ::testing::WithParamInterface<HealCase> {};

TEST_P(Heals, OnPickUpIsCappedAtTheMaximum) {
  const HealCase& c = GetParam();
  int syncs = 0;
  // Attached before the health is set. The cases that expect no sync also show that writing the
  // field directly tells nobody.
  damage->onHealthSync.add_listener([&](float) { ++syncs; });
  damage->health = c.before;
  damage->OnPickUp(c.amount);
  EXPECT_FLOAT_EQ(damage->health, c.after);
  EXPECT_EQ(syncs, c.syncs);
}

// 90 + 25 is cut from 115 to 100. A pickup at full health still reports a sync, while amounts of
// zero or less change nothing and report nothing, so a negative heal cannot do harm.
INSTANTIATE_TEST_SUITE_P(Amounts, Heals,
                         ::testing::Values(HealCase{"Injection", 50, 25, 75, 1},
                                           HealCase{"InjectionNearFull", 90, 25, 100, 1},
                                           HealCase{"Revive", 4, 100, 100, 1},
                                           HealCase{"AtFull", 100, 25, 100, 1},
                                           HealCase{"Zero", 50, 0, 50, 0},
                                           HealCase{"Negative", 50, -10, 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerDamageScene, TheDeadAreNotHealed) {
  // Die sets the health to zero, and a pickup large enough for a full heal must leave it there.
  damage->Die();
  damage->OnPickUp(100);
  EXPECT_FLOAT_EQ(damage->health, 0.0f);
}

TEST_F(PlayerDamageScene, AHitPlaysASoundShakesTheViewAndLeavesItsDirection) {
  damage->SpawnProtectionTime = 0.0f;
  engine::Audio& audio = engine::Audio::of(engine);
  int shakes = 0;
  float shake_duration = 0.0f;
  // The check on aim runs only when the event is raised; the count of one shake below proves that
  // it did.
  kit::kv_EventHub::of(engine).LocalShake.subscribe([&](float, float duration, float, bool aim) {
    ++shakes;
    shake_duration = duration;
    EXPECT_FALSE(aim);
  });
  runner.step();
  // Leaves out sounds from before the hit, so the count below belongs to this hit alone.
  audio.clear_records();

  damage->OnEnemyDamage(10.0f, {5, 1.5f, 0}, 3);  // from the player's right
  runner.step();
  std::size_t hit_sounds = 0;
  for (const auto& r : audio.records())
    if (r.clip.rfind("player_hit_", 0) == 0) {
      ++hit_sounds;
      // The sound is placed at the player and not at the origin of the shot, 5 m away.
      EXPECT_NEAR(glm::distance(r.position, player->transform().position()), 0.0f, 0.1f);
    }
  EXPECT_EQ(hit_sounds, 1u);
  EXPECT_EQ(shakes, 1);
  EXPECT_FLOAT_EQ(shake_duration, damage->HitShakeDuration);

  const auto& hit = damage->LastHit();
  EXPECT_TRUE(hit.Valid);
  EXPECT_EQ(hit.GunID, 3);
  EXPECT_FLOAT_EQ(hit.Damage, 10.0f);
  // The player faces +Z, so a shot from +X comes from 90 degrees to the right.
  EXPECT_NEAR(damage->HitAngle(), 90.0f, 0.5f);
  // One frame has passed since the hit, so the indicator may already have faded slightly.
  EXPECT_NEAR(damage->HitIndicatorAlpha(), 1.0f, 0.05f);
  runner.run_game_seconds(damage->HitIndicatorDuration);
  EXPECT_FLOAT_EQ(damage->HitIndicatorAlpha(), 0.0f);
}

TEST_F(PlayerDamageScene, TheHitAngleTurnsWithThePlayer) {
  damage->SpawnProtectionTime = 0.0f;
  struct Case {
    glm::vec3 from;
    float yaw;
    float angle;
  };
  // The angle is the attacker's bearing less the player's yaw, with right positive. A shot from +Z
  // has bearing 0, so at yaw 90 it reads 0 - 90 = -90; one from +X at the same yaw reads 90 - 90 =
  // 0.
  for (const Case& c : {Case{{0, 0, 10}, 0, 0}, Case{{-10, 0, 0}, 0, -90}, Case{{0, 0, -10}, 0, 180},
                        Case{{10, 0, 0}, 90, 0}, Case{{0, 0, 10}, 90, -90}}) {
    player->find<kit::kv_PlayerController>()->SetLook(c.yaw, 0);
    damage->OnEnemyDamage(1.0f, c.from, 0);
    // 180 and -180 are the same direction.
    EXPECT_NEAR(std::remainder(damage->HitAngle() - c.angle, 360.0f), 0.0f, 0.5f)
        << "from " << c.from.x << "," << c.from.z << " yaw " << c.yaw;
  }
}

TEST_F(PlayerDamageScene, TheDisplayShowsTheHealthRoundedUp) {
  damage->SpawnProtectionTime = 0.0f;
  ASSERT_TRUE(damage->HealthText && damage->HealthFill);
  EXPECT_EQ(damage->HealthText->text, "100");
  damage->OnEnemyDamage(22.4f, {0, 0, 5}, 0);
  // 100 - 22.4 leaves 77.6, shown as 78, while the bar below keeps the exact fraction 0.776. No
  // frame runs in between, so the hit itself must refresh the display.
  EXPECT_EQ(damage->HealthText->text, "78");
  EXPECT_NEAR(damage->HealthFill->fill_amount(), 0.776f, 1e-4f);
}

TEST_F(PlayerDamageScene, BadDamageIsRefused) {
  damage->SpawnProtectionTime = 0.0f;
  engine::log::Capture log;
  // NaN compares false with every number, so a test for negative damage alone would let it through
  // and spoil the health for good.
  damage->OnEnemyDamage(std::numeric_limits<float>::quiet_NaN(), {0, 0, 5}, 0);
  damage->OnEnemyDamage(-30.0f, {0, 0, 5}, 0);
  EXPECT_FLOAT_EQ(damage->health, 100.0f);
  // A refused hit must leave no trace for the direction indicator either.
  EXPECT_FALSE(damage->LastHit().Valid);
  EXPECT_TRUE(log.contains("damage must be a number of 0 or more"));
}

TEST_F(PlayerDamageScene, DescribedHitsAndBodyPartsLandOnTheSameHealth) {
  damage->SpawnProtectionTime = 0.0f;
  weapons::DamageData data;
  data.Damage = 15.0f;
  data.From = "Bot 3";
  data.Direction = {0, 0, 8};
  data.GunID = 2;
  damage->GetDamage(data);
  EXPECT_FLOAT_EQ(damage->health, 85.0f);
  EXPECT_EQ(damage->LastHit().Attacker, "Bot 3");

  // Made a child of the player, because a body part passes its hits to the damage handling above
  // it.
  engine::Entity& head = engine.create_entity("HeadBox", player);
  auto& part = head.add<kit::kv_PlayerBodyPart>();
  part.damageMultiplier = 2.0f;
  part.isHead = true;
  EXPECT_EQ(head.tag, "BodyPart");
  part.GetDamage(10.0f, "Bot 4", weapons::DamageCause::Bot, {0, 0, 8}, 1);
  // The head doubles the hit of 10, so 85 - 20 = 65.
  EXPECT_FLOAT_EQ(damage->health, 65.0f);
  EXPECT_EQ(damage->LastHit().Attacker, "Bot 4");
}

TEST(PlayerBodyPart, WithoutDamageHandlingAboveAHitIsLoggedAndDropped) {
  engine::Engine engine;
  engine::log::Capture log;
  // This entity has no parent, so the hit has nowhere to go and must end in a log message, not a
  // crash.
  auto& part = engine.create_entity("Loose").add<kit::kv_PlayerBodyPart>();
  part.GetDamage(10.0f, "Bot", weapons::DamageCause::Bot, {}, 0);
  EXPECT_TRUE(log.contains("no player damage handling above it"));
}

}  // namespace
