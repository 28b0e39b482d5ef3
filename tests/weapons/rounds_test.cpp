// Rounds, thrown projectiles and blasts: flight that never skips a wall, routing by tag, decals
// and blood, the five-second life, the countdown, the linear fall-off and one hit per character.
#include "gun_range.hpp"

#include "engine/physics/body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "kit/kv_object_pool.hpp"
#include "core/combat_rules.hpp"
#include "weapons/effect_rotation.hpp"
#include "weapons/kv_blast.hpp"
#include "weapons/kv_bullet.hpp"
#include "weapons/kv_projectile.hpp"
#include "weapons/weapon_templates.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using weapons_test::GunRange;

GunRange::Options bare() {
  GunRange::Options o;
  o.with_rig = false;
  return o;
}

// A round of the player's from `from` toward `to`.
weapons::kv_Bullet& fire(GunRange& range, glm::vec3 from, glm::vec3 to, float speed = 200.0f, float damage = 25.0f) {
  // `to` gives the heading alone, through the vector to - from, so the two points must differ; the
  // round flies on past `to`. No frame runs in here, so a caller can still set isNetwork or call
  // AISetUp before the round moves.
  weapons::BulletData data;
  data.WeaponName = "Test Rifle";
  data.Damage = damage;
  data.Speed = speed;
  data.ImpactForce = 10.0f;
  data.WeaponID = 1;
  data.Position = from;
  // The round belongs to the pool, which switches it off and keeps it once it is spent. The
  // returned reference therefore stays readable after the hit, but a later shot may reuse the same
  // object.
  engine::Entity* round = weapons::effect_pool(range.engine).Spawn(
      "bullet", from, weapons::look_rotation(to - from));
  auto* bullet = round->find<weapons::kv_Bullet>();
  bullet->SetUp(data);
  return *bullet;
}

struct WallCase {
  float speed;
  float thickness;
};

class ThinWalls : public ::testing::TestWithParam<WallCase> {};

// At 60 frames a second a round moves several units a frame; the ray covers each whole step.
TEST_P(ThinWalls, ARoundNeverPassesThroughAWall) {
  GunRange range(bare());
  range.add_box("Wall", {0.0f, 1.5f, 10.0f}, {4.0f, 3.0f, GetParam().thickness}, "Concrete");
  // The dummy stands in the line of fire 2 units behind the wall's centre, so a round that slipped
  // through would score a hit on it.
  auto behind = range.add_dummy({0.0f, 0.0f, 12.0f});
  range.step();
  auto& bullet = fire(range, {0.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 20.0f}, GetParam().speed);
  range.seconds(0.5);
  EXPECT_FALSE(bullet.entity().active());
  EXPECT_LE(bullet.transform().position().z, 10.0f);
  EXPECT_EQ(behind->hits, 0);
  // CountOf includes the idle decals, so the difference is the number on show: a single mark for a
  // single hit.
  EXPECT_EQ(weapons::effect_pool(range.engine).CountOf("decalc") -
                weapons::effect_pool(range.engine).InactiveCountOf("decalc"),
            1);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ThinWalls,
                         ::testing::Values(WallCase{200.0f, 0.05f}, WallCase{200.0f, 0.5f}, WallCase{400.0f, 0.02f},
                                           WallCase{120.0f, 0.05f}));

TEST(Bullet, ARoundThatStrikesNothingGoesBackToThePoolAfterFiveSeconds) {
  GunRange range(bare());
  range.step();
  // The heading climbs at 45 degrees from a height of 50, away from anything on the ground. The
  // checks at 4.9 and 5.1 seconds bracket the five-second life.
  auto& bullet = fire(range, {0.0f, 50.0f, 0.0f}, {0.0f, 60.0f, 10.0f}, 20.0f);
  range.seconds(4.9);
  EXPECT_TRUE(bullet.entity().active());
  range.seconds(0.2);
  EXPECT_FALSE(bullet.entity().active());
  auto& again = fire(range, {0.0f, 50.0f, 0.0f}, {0.0f, 60.0f, 10.0f}, 20.0f);
  EXPECT_EQ(&again, &bullet) << "the pool hands the same round out again";
}

// The decal and the round's hitCount both depend on the tag of what was struck. A null decal skips
// the mark checks, so the Projectile row still asks that the round is spent and hitCount is 0.
struct SurfaceCase {
  const char* tag;
  const char* decal;  // null: none
  int hit_count;
};

class Surfaces : public ::testing::TestWithParam<SurfaceCase> {};

TEST_P(Surfaces, EachSurfaceLeavesItsMark) {
  GunRange range(bare());
  engine::Entity& wall = range.add_box("Wall", {0.0f, 1.5f, 5.0f}, {4.0f, 3.0f, 0.2f}, GetParam().tag);
  range.step();
  auto& pool = weapons::effect_pool(range.engine);
  auto& bullet = fire(range, {0.0f, 1.5f, 0.0f}, {0.0f, 1.5f, 10.0f});
  // At 200 units a second three frames carry the round 10 units; the wall's near face, at 4.9, is
  // met in the second.
  range.step(3);
  EXPECT_FALSE(bullet.entity().active());
  EXPECT_EQ(bullet.hitCount, GetParam().hit_count);
  if (GetParam().decal) {
    EXPECT_EQ(pool.CountOf(GetParam().decal) - pool.InactiveCountOf(GetParam().decal), 1);
    bool attached = false;
    for (auto* child : wall.children()) attached |= child->name == GetParam().decal;
    EXPECT_TRUE(attached) << "decals stick to what they mark";
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, Surfaces,
                         ::testing::Values(SurfaceCase{"Wood", "decalw", 1}, SurfaceCase{"Concrete", "decalc", 2},
                                           SurfaceCase{"Metal", "decalm", 3}, SurfaceCase{"Dirt", "decals", 0},
                                           SurfaceCase{"Water", "decalwt", 0}, SurfaceCase{"Untagged", "decal", 1},
                                           SurfaceCase{"Projectile", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(Bullet, AHitBoxTakesTheDamageAndBleedsWhenBloodIsShown) {
  for (bool blood : {true, false}) {
    GunRange range(bare());
    kit::kv_GameSettings::Instance().ShowBlood = blood;
    auto dummy = range.add_dummy({0.0f, 0.0f, 6.0f});
    range.step();
    auto& pool = weapons::effect_pool(range.engine);
    // The pool starts with idle blood effects, and showing one takes it from the idle count, so a
    // drop means blood was shown. Comparing that with `blood` checks both settings, while the
    // damage must be the same in each.
    const int idle_blood = pool.InactiveCountOf("blood");
    fire(range, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 10.0f}, 200.0f, 22.0f);
    range.step(3);
    ASSERT_EQ(dummy->hits, 1);
    EXPECT_FLOAT_EQ(dummy->damages[0], 22.0f);
    EXPECT_EQ(pool.InactiveCountOf("blood") < idle_blood, blood);
  }
}

TEST(Bullet, ANetworkCopyShowsTheShotButDealsNothing) {
  GunRange range(bare());
  auto dummy = range.add_dummy({0.0f, 0.0f, 6.0f});
  range.step();
  auto& bullet = fire(range, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 10.0f});
  // The flag goes on before the first frame, as the hit is worked out while the frames run.
  bullet.isNetwork = true;
  range.step(3);
  EXPECT_FALSE(bullet.entity().active());
  EXPECT_EQ(dummy->hits, 0);
}

// With one_team off, a bot's round counts when bot_team differs from local_team: Recon against
// Delta hurts, Delta against Delta does not. With one_team on, the Delta bot hurts the Delta
// player as well. An empty bot leaves AISetUp out, so bot_team is then unused.
struct PlayerHitCase {
  const char* name;
  const char* bot;  // empty: the player's own round
  kit::Team bot_team;
  kit::Team local_team;
  bool one_team;
  bool damages;
};

class RoundsOnThePlayer : public ::testing::TestWithParam<PlayerHitCase> {};

TEST_P(RoundsOnThePlayer, OnlyAnEnemyBotsRoundCounts) {
  GunRange range(bare());
  kit::kv_GameSettings::Instance().LocalTeam = GetParam().local_team;
  kit::kv_GameSettings::Instance().OneTeamMode = GetParam().one_team;
  range.step();
  auto& bullet = fire(range, {0.0f, 1.0f, -8.0f}, {0.0f, 1.0f, 0.0f}, 200.0f, 14.0f);
  // Without this call the round stays the player's own. It has to come before the first frame, so
  // that the round knows its shooter when it strikes.
  if (*GetParam().bot) bullet.AISetUp(GetParam().bot, 5, GetParam().bot_team);
  range.step(5);
  EXPECT_FALSE(bullet.entity().active());
  ASSERT_EQ(range.damage->received.size(), GetParam().damages ? 1u : 0u);
  if (GetParam().damages) {
    const auto& d = range.damage->received[0];
    EXPECT_FLOAT_EQ(d.Damage, 14.0f);
    EXPECT_EQ(d.From, GetParam().bot);
    EXPECT_EQ(d.Cause, weapons::DamageCause::Bot);
    EXPECT_EQ(d.GunID, 1);
    // Direction holds the point the round was fired from, not a unit vector: the same (0, 1, -8)
    // that fire() puts in data.Position.
    EXPECT_EQ(d.Direction, glm::vec3(0.0f, 1.0f, -8.0f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shooters, RoundsOnThePlayer,
    ::testing::Values(PlayerHitCase{"ThePlayersOwnRound", "", kit::Team::All, kit::Team::Delta, false, false},
                      PlayerHitCase{"AnEnemyBot", "Bot 1", kit::Team::Recon, kit::Team::Delta, false, true},
                      PlayerHitCase{"ABotOfTheSameTeam", "Bot 2", kit::Team::Delta, kit::Team::Delta, false, false},
                      PlayerHitCase{"ABotOfTheSameTeamInFreeForAll", "Bot 3", kit::Team::Delta, kit::Team::Delta, true,
                                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bullet, ABotsRoundInItsOwnBodyDoesNothing) {
  GunRange range(bare());
  auto bot = range.add_bot({0.0f, 0.0f, 5.0f}, kit::Team::Recon, "Bot 7");
  range.step();
  auto& own = fire(range, {0.0f, 1.2f, 0.0f}, {0.0f, 1.2f, 10.0f});
  own.AISetUp("Bot 7", 3, kit::Team::Recon);
  range.step(3);
  EXPECT_TRUE(bot.bot->damages.empty());
  // The same path without a shooter set does hurt the bot, which shows that the first round was
  // not simply a miss. The bot's damage is a whole number, 31 for 31.0.
  fire(range, {0.0f, 1.2f, 0.0f}, {0.0f, 1.2f, 10.0f}, 200.0f, 31.0f);
  range.step(3);
  ASSERT_EQ(bot.bot->damages.size(), 1u);
  EXPECT_EQ(bot.bot->damages[0], 31);
  EXPECT_EQ(bot.bot->weapons[0], "Test Rifle");
  EXPECT_FALSE(bot.bot->fromBots[0]);
}

TEST(Bullet, AStruckBodyIsPushedAlongTheRound) {
  GunRange range(bare());
  engine::Entity& crate = range.add_box("Crate", {0.0f, 0.5f, 5.0f}, {1.0f, 1.0f, 1.0f}, "Wood");
  auto& body = crate.add<engine::Body>(5.0f);
  // Half a second for the crate to settle, so that the speed read at the end comes from the round
  // and not from the body's first frames.
  range.step(30);
  fire(range, {0.0f, 0.5f, 0.0f}, {0.0f, 0.5f, 10.0f});
  range.step(5);
  EXPECT_GT(body.velocity().z, 0.0f);
}

struct FallOffCase {
  float distance;
  int damage;
};

class BlastFallOff : public ::testing::TestWithParam<FallOffCase> {};

// Damage 50 over a radius of 50: full at the centre, half at 25, nothing at the edge and beyond.
TEST_P(BlastFallOff, FallsLinearlyToTheRadius) {
  GunRange range(bare());
  auto dummy = range.add_dummy({GetParam().distance, 0.0f, 0.0f});
  range.step();
  // DamageAt needs just the two fields, so it is checked on a blast with no entity. At 49 units it
  // gives 50 x (50 - 49) / 50 = 1. The second blast, at the origin, must then deal the same figure
  // in the world.
  weapons::kv_Blast blast_rules;
  blast_rules.explosionDamage = 50.0f;
  blast_rules.explosionRadius = 50.0f;
  EXPECT_EQ(blast_rules.DamageAt(GetParam().distance), GetParam().damage);

  engine::Entity& object = range.engine.create_entity("Explosion");
  auto& blast = object.add<weapons::kv_Blast>();
  blast.explosionDamage = 50.0f;
  blast.explosionRadius = 50.0f;
  range.step(2);
  EXPECT_TRUE(blast.exploded());
  if (GetParam().damage > 0) {
    ASSERT_EQ(dummy->hits, 1);
    EXPECT_FLOAT_EQ(dummy->damages[0], static_cast<float>(GetParam().damage));
  } else {
    EXPECT_EQ(dummy->hits, 0);
  }
  // DisappearIn is read before the wait begins. Afterwards the entity is gone and `blast` with it,
  // so nothing may use the reference past this line.
  range.seconds(blast.DisappearIn * 0.5 + 0.1);
  EXPECT_EQ(range.engine.find("Explosion"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Distances, BlastFallOff,
                         ::testing::Values(FallOffCase{0.0f, 50}, FallOffCase{25.0f, 25}, FallOffCase{49.0f, 1},
                                           FallOffCase{50.0f, 0}, FallOffCase{60.0f, 0}));

TEST(Blast, EachCharacterIsDamagedOnceHoweverManyOfItsCollidersAreInside) {
  GunRange range(bare());
  // Two soldiers from one template share a name; each is still hurt once.
  auto first = range.add_dummy({3.0f, 0.0f, 0.0f}, "Soldier");
  auto second = range.add_dummy({-4.0f, 0.0f, 0.0f}, "Soldier");
  auto bot = range.add_bot({0.0f, 0.0f, 5.0f}, kit::Team::Recon);
  range.step();
  engine::Entity& object = range.engine.create_entity("Explosion");
  auto& blast = object.add<weapons::kv_Blast>();
  blast.explosionDamage = 100.0f;
  blast.explosionRadius = 8.0f;
  range.step(2);
  EXPECT_EQ(first->hits, 1);
  EXPECT_EQ(second->hits, 1);
  EXPECT_FLOAT_EQ(first->damages[0], 62.0f);   // 100 x (8 - 3) / 8, truncated
  EXPECT_FLOAT_EQ(second->damages[0], 50.0f);
  ASSERT_EQ(bot.bot->damages.size(), 1u);
  EXPECT_EQ(bot.bot->weapons[0], "[Explode]");
  // The bot is 5 units away: 100 x (8 - 5) / 8 = 37.5, cut to 37 and not rounded up.
  EXPECT_EQ(bot.bot->damages[0], 37);
}

TEST(Blast, ANetworkCopyDealsNothing) {
  GunRange range(bare());
  auto dummy = range.add_dummy({1.0f, 0.0f, 0.0f});
  range.step();
  engine::Entity& object = range.engine.create_entity("Explosion");
  object.add<weapons::kv_Blast>().isNetwork = true;
  range.step(2);
  EXPECT_EQ(dummy->hits, 0);
}

TEST(Blast, ThePlayerInsideFeelsTheShake) {
  GunRange range(bare());
  range.step();
  int shakes = 0;
  float duration = 0.0f;
  kit::kv_EventHub::of(range.engine).LocalShake.subscribe([&](float, float d, float, bool) {
    ++shakes;
    duration = d;
  });
  engine::Entity& object = range.engine.create_entity("Explosion");
  object.transform().set_position({0.0f, 0.0f, 6.0f});
  object.add<weapons::kv_Blast>().explosionRadius = 8.0f;
  range.step(2);
  EXPECT_EQ(shakes, 1);
  EXPECT_FLOAT_EQ(duration, 1.0f);
  engine::Entity& far = range.engine.create_entity("Explosion");
  far.transform().set_position({0.0f, 0.0f, 30.0f});
  far.add<weapons::kv_Blast>().explosionRadius = 8.0f;
  // This blast is 30 units off with a radius of 8, so it adds no shake. The count staying at 1
  // also shows that the first blast shakes once.
  range.step(2);
  EXPECT_EQ(shakes, 1);
}

class Countdown : public ::testing::TestWithParam<int> {};

// Counted once a second from one second after the throw.
TEST_P(Countdown, AGrenadeGoesOffAfterItsWholeSeconds) {
  GunRange range(bare());
  range.step();
  engine::Template entity_template = weapons::grenade_template();
  engine::Entity& thrown = range.engine.spawn(entity_template, {0.0f, 0.2f, 0.0f});
  auto* projectile = thrown.find<weapons::kv_Projectile>();
  // The fuse is set before SetUp, and no frame runs between SetUp and the reading of the clock, so
  // the measured time is the whole fuse.
  projectile->TimeToExploit = GetParam();
  weapons::BulletData data;
  data.Damage = 100.0f;
  data.Speed = 0.0f;
  data.WeaponID = 0;
  projectile->SetUp(data);
  const double thrown_at = range.engine.clock().game_seconds();
  ASSERT_TRUE(range.runner.run_until([&] { return range.engine.find_every<weapons::kv_Blast>().size() > 0; },
                                     60 * 20));
  // One and a half frames, 0.025 s, is allowed because the blast can only appear on a frame.
  EXPECT_NEAR(range.engine.clock().game_seconds() - thrown_at, static_cast<double>(GetParam()), 1.5 / 60.0);
  EXPECT_FLOAT_EQ(range.engine.find_every<weapons::kv_Blast>()[0]->explosionDamage, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Fuses, Countdown, ::testing::Values(1, 3, 10));

TEST(Projectile, OneThatGoesOffOnContactIgnoresOtherProjectiles) {
  GunRange range(bare());
  // The other projectile's near face is at z = 3.0 and the wall's face at 1.35, with the start at
  // 2.0 between them. At 10 units a second the first is reached within 0.1 s, so 0.15 s is enough
  // for contact and bounce.
  range.add_box("Other", {0.0f, 1.0f, 3.2f}, {0.4f, 0.4f, 0.4f}, "Projectile");
  range.add_box("Wall", {0.0f, 1.0f, 1.3f}, {2.0f, 2.0f, 0.1f}, "Concrete");
  range.step();
  engine::Template entity_template = weapons::grenade_template();
  engine::Entity& thrown = range.engine.spawn(entity_template, {0.0f, 1.0f, 2.0f});
  auto* projectile = thrown.find<weapons::kv_Projectile>();
  projectile->OnHit = true;
  // Without gravity it keeps its height of 1 between the two boxes and does not fall to the ground
  // first.
  thrown.find<engine::Body>()->set_use_gravity(false);
  weapons::BulletData data;
  data.Damage = 80.0f;
  data.Speed = 10.0f;
  projectile->SetUp(data);
  auto blasts = [&] { return range.engine.find_every<weapons::kv_Blast>(); };
  // It reaches the other projectile at once and bounces back off it without going off.
  range.seconds(0.15);
  EXPECT_TRUE(blasts().empty());
  EXPECT_LT(thrown.find<engine::Body>()->velocity().z, 0.0f);
  // It goes off on the next thing it touches: the wall behind its start.
  ASSERT_TRUE(range.runner.run_until([&] { return !blasts().empty(); }, 600));
  EXPECT_LT(blasts()[0]->transform().position().z, 1.6f);
  EXPECT_FLOAT_EQ(blasts()[0]->explosionDamage, 80.0f);
}

TEST(Pool, ADecalIsInactiveFiveSecondsAfterItIsShownAndCanBeReused) {
  GunRange range(bare());
  range.step();
  auto& pool = weapons::effect_pool(range.engine);
  engine::Entity* decal = pool.Spawn("decal", {0, 1, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(decal, nullptr);
  range.seconds(4.9);
  EXPECT_TRUE(decal->active());
  range.seconds(0.2);
  EXPECT_FALSE(decal->active());
  EXPECT_EQ(decal->parent(), &pool.entity());
  int made = pool.CountOf("decal");
  // Spawning as many as exist, with no frame in between, needs each idle decal once; the count
  // would grow if one were not handed out again.
  for (int i = 0; i < made; ++i) pool.Spawn("decal", {0, 1, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(pool.CountOf("decal"), made);
  EXPECT_EQ(pool.Spawn("nothing", {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
}

}  // namespace
