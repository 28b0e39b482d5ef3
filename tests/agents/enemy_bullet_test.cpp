// Enemy rounds: the slot raises their damage when they are made; they hurt the player through his
// damage handler, send "Damage" to anything else, and never strike another enemy; a round that
// starts inside the player (a soldier at arm's length) or inside a wall strikes what it is in.
#include "agent_arena.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_bullet.hpp"
#include "engine/prefs.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <any>
#include <vector>

namespace {

// A prop that keeps what "Damage" brought it.
class DamageLog : public engine::Component {
 public:
  DamageLog() {
    // The pointer form of any_cast gives null on another type, so only a payload that is exactly a
    // float is kept; an int or a double would leave the log empty.
    on_message("Damage", [this](const std::any& a) {
      if (const auto* f = std::any_cast<float>(&a)) received.push_back(*f);
    });
  }
  std::vector<float> received;
};

struct SlotDamageCase {
  int current_level;
  int level_index;
  float expected;
};

void PrintTo(const SlotDamageCase& c, std::ostream* os) { *os << c.current_level << "/" << c.level_index; }

class EnemyBulletSlot : public ::testing::TestWithParam<SlotDamageCase> {};

// Both prefs must be set before Fire, because the raise is worked out as the round is made. The
// arena is not stepped afterwards, so the returned reference still points at a live round when its
// fields are read.
TEST_P(EnemyBulletSlot, DamageIsRaisedBySlotOverFiftyPointFive) {
  agents_test::Arena arena;
  arena.engine.prefs().set_int("currentLevel", GetParam().current_level);
  arena.engine.prefs().set_int("LevelIndex", GetParam().level_index);
  auto& bullet = agents::EnemyBullet::Fire(arena.engine, glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), 7.0f, 90.0f, 100.0f,
                                           nullptr, 1);
  EXPECT_NEAR(bullet.damage, GetParam().expected, 1e-4f);
  EXPECT_FLOAT_EQ(bullet.baseDamage, 7.0f);
}

// Level 25 is past the last slot, so LevelIndex 10 is used and 7 becomes about 7.198. Level 19 is
// still a slot of its own, so its LevelIndex of 3 is ignored and the result is about 7.376.
INSTANTIATE_TEST_SUITE_P(Slots, EnemyBulletSlot,
                         ::testing::Values(SlotDamageCase{0, 0, 7.0f}, SlotDamageCase{10, 0, 7.0f + 10.0f / 50.5f},
                                           SlotDamageCase{25, 10, 7.0f + 10.0f / 50.5f},
                                           SlotDamageCase{19, 3, 7.0f + 19.0f / 50.5f}));

TEST(EnemyBullet, HurtsThePlayerThroughHisDamageEntryWithWhereTheShotCameFrom) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f, 0.0f, 12.0f));
  arena.runner.run_game_seconds(2.5);  // past the spawn protection
  const glm::vec3 origin(0.0f, 1.0f, 0.0f);
  // The weak reference turns false once the round is gone, which lets run_until stop at the strike
  // instead of running all 120 frames.
  engine::WeakRef<agents::EnemyBullet> bullet =
      &agents::EnemyBullet::Fire(arena.engine, origin, glm::vec3(0, 0, 1), 8.0f, 90.0f, 100.0f, nullptr, 1);
  arena.runner.run_until([&] { return !bullet; }, 120);
  EXPECT_FLOAT_EQ(player.health, 92.0f);
  ASSERT_TRUE(player.LastHit().Valid);
  // The recorded position must equal the firing point exactly, not the point where the capsule was
  // struck.
  EXPECT_EQ(player.LastHit().From, origin);
  EXPECT_EQ(player.LastHit().GunID, 1);
}

// The round flies along z at a height of 0.9 m, through the soldier at z = 6 and on to the crate,
// whose near face is at z = 13.4. The crate must hear of it once, with the full 9 damage, and the
// soldier must keep his 100 health.
TEST(EnemyBullet, SendsDamageToAnythingElseAndPassesThroughOtherEnemies) {
  agents_test::Arena arena;
  engine::Entity& crate = arena.add_box("Crate", glm::vec3(0.0f, 0.6f, 14.0f), glm::vec3(1.2f));
  auto& log = crate.add<DamageLog>();
  agents::SoldierSettings settings;
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 6.0f), 180.0f, settings);
  arena.runner.step();
  engine::WeakRef<agents::EnemyBullet> bullet =
      &agents::EnemyBullet::Fire(arena.engine, glm::vec3(0, 0.9f, 0), glm::vec3(0, 0, 1), 9.0f, 90.0f, 100.0f,
                                 nullptr, 1);
  arena.runner.run_until([&] { return !bullet; }, 120);
  // Fatal on failure, since front() on an empty vector is undefined.
  ASSERT_EQ(log.received.size(), 1u);
  EXPECT_FLOAT_EQ(log.received.front(), 9.0f);
  EXPECT_FLOAT_EQ(soldier.entity().find<agents::EnemyAgentHealth>()->Health, 100.0f);
}

TEST(EnemyBullet, ARoundFiredFromInsideThePlayersBodyHurtsHim) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f));
  arena.runner.run_game_seconds(2.5);  // past the spawn protection
  // The muzzle of a soldier half a metre away reaches into the player's capsule.
  const glm::vec3 muzzle(0.0f, 1.3f, 0.15f);
  // The muzzle is 0.15 m from the capsule's axis and the capsule's radius is 0.35 m, so the round
  // starts inside and flies out through the far side. A cast that reports only the surfaces it
  // enters would find nothing here.
  engine::WeakRef<agents::EnemyBullet> bullet =
      &agents::EnemyBullet::Fire(arena.engine, muzzle, glm::vec3(0, 0, -1), 8.0f, 90.0f, 100.0f, nullptr, 1);
  arena.runner.run_until([&] { return !bullet; }, 120);
  EXPECT_FLOAT_EQ(player.health, 92.0f);
  ASSERT_TRUE(player.LastHit().Valid);
  EXPECT_EQ(player.LastHit().From, muzzle);
}

TEST(EnemyBullet, ARoundFiredFromInsideAWallStrikesTheWallNotThePlayerBehindIt) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f, 0.0f, 8.0f));
  // The wall spans z = 2.7 to 3.3, so a muzzle at z = 3.1 is inside it, with the player straight
  // ahead at z = 8.
  engine::Entity& wall = arena.add_box("Wall", glm::vec3(0.0f, 1.0f, 3.0f), glm::vec3(4.0f, 2.0f, 0.6f));
  auto& log = wall.add<DamageLog>();
  // The wait matters even though the player should not be hit: under spawn protection his health
  // would stay at 100 whether or not the round reached him.
  arena.runner.run_game_seconds(2.5);
  engine::WeakRef<agents::EnemyBullet> bullet = &agents::EnemyBullet::Fire(
      arena.engine, glm::vec3(0.0f, 1.2f, 3.1f), glm::vec3(0, 0, 1), 9.0f, 90.0f, 100.0f, nullptr, 1);
  arena.runner.run_until([&] { return !bullet; }, 120);
  ASSERT_EQ(log.received.size(), 1u);
  EXPECT_FLOAT_EQ(player.health, 100.0f);
}

// No round is fired by the test itself: the soldier has to notice, aim and shoot on his own,
// within ten game seconds turned into frames. The navigation mesh is handed over before he is
// spawned. On failure the shot count tells a soldier who never fired from one whose rounds all
// missed.
TEST(EnemyBullet, ASoldierAtArmsLengthHurtsThePlayer) {
  agents_test::Arena arena(3);
  auto& player = arena.add_player(glm::vec3(0.0f), 180.0f);
  ASSERT_TRUE(arena.build_navigation());
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 0.8f), 180.0f, agents::SoldierSettings::for_slot(12));
  const bool hurt = arena.runner.run_until([&] { return player.health < 100.0f; },
                                           static_cast<long long>(10.0 / arena.runner.frame_time()));
  EXPECT_TRUE(hurt) << soldier.ShotsFired() << " shots at arm's length and not one struck";
}

struct RangeCase {
  float range;
  bool reaches_wall;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.range << " m"; }

class EnemyBulletRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(EnemyBulletRange, FliesNoFartherThanItsRange) {
  agents_test::Arena arena;
  // The near face is at x = 25, so a range of 20 ends 5 m short of it and a range of 30 reaches
  // it.
  engine::Entity& wall = arena.add_box("Wall", glm::vec3(25.5f, 1.0f, 0.0f), glm::vec3(1.0f, 2.0f, 4.0f));
  auto& log = wall.add<DamageLog>();
  engine::WeakRef<agents::EnemyBullet> bullet = &agents::EnemyBullet::Fire(
      arena.engine, glm::vec3(0, 1.0f, 0), glm::vec3(1, 0, 0), 9.0f, 90.0f, GetParam().range, nullptr, 1);
  // The round must vanish in both cases, by striking or by running out of range. Without this
  // check, a round that merely hung in the air would pass the 20 m case.
  EXPECT_TRUE(arena.runner.run_until([&] { return !bullet; }, 120));
  EXPECT_EQ(log.received.size(), GetParam().reaches_wall ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Ranges, EnemyBulletRange, ::testing::Values(RangeCase{20.0f, false}, RangeCase{30.0f, true}));

}  // namespace

namespace {

struct FalloffCase {
  float distance;
  float floor;
  float expected;  // of 10 damage, with full damage to 12 m and the floor from 40 m (the yard is 80 m across)
};

void PrintTo(const FalloffCase& c, std::ostream* os) { *os << c.distance << " m, floor " << c.floor; }

class EnemyBulletFalloff : public ::testing::TestWithParam<FalloffCase> {};

TEST_P(EnemyBulletFalloff, HurtsLessTheFartherItFlew) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f, 0.0f, GetParam().distance));
  arena.runner.run_game_seconds(2.5);  // past the spawn protection
  engine::WeakRef<agents::EnemyBullet> bullet =
      &agents::EnemyBullet::Fire(arena.engine, glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0, 0, 1), 10.0f, 90.0f, 150.0f,
                                 nullptr, 1);
  // Set after Fire but before the first step, so the whole flight uses these values.
  bullet->falloff = {12.0f, 40.0f, GetParam().floor};
  arena.runner.run_until([&] { return !bullet; }, 240);
  // The round strikes the front of the capsule, a radius short of the player's feet.
  const float struck_at = GetParam().distance - 0.35f;
  // The first check ties the health lost to the shared formula; the second compares it with
  // figures worked out by hand, so a mistake in the formula itself would show too. The wider
  // tolerance allows for their rounding.
  EXPECT_NEAR(100.0f - player.health, agents::fallen_off_damage(10.0f, struck_at, {12.0f, 40.0f, GetParam().floor}), 1e-3f);
  EXPECT_NEAR(100.0f - player.health, GetParam().expected, 0.15f);
}

// At 26 m the round strikes after 25.65 m, which is 13.65 / 28 = 0.4875 of the way down the slope,
// leaving 10 * (1 - 0.6 * 0.4875) = 7.08. At 38 m the same sum gives 4.50, and with a floor of 1
// nothing is lost.
INSTANTIATE_TEST_SUITE_P(Distances, EnemyBulletFalloff,
                         ::testing::Values(FalloffCase{6.0f, 0.4f, 10.0f}, FalloffCase{26.0f, 0.4f, 7.1f},
                                           FalloffCase{38.0f, 0.4f, 4.5f}, FalloffCase{38.0f, 1.0f, 10.0f}));

}  // namespace
