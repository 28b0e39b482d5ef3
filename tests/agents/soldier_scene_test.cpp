// Soldiers in a walled yard, stepped in game time: they see, chase, take cover from and kill a
// player who stands his ground, walk in on one who never fights back; they do not see through walls; they hear shots; they walk their routes and
// walk round obstacles on the navigation mesh.
#include "agent_arena.hpp"
#include "agents/enemy_hit_box.hpp"
#include "weapons/kv_gun_base.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <string>

namespace {

using agents::AgentState;

// Each test builds a fresh arena, places the player, then any walls and the soldiers, and steps
// the runner for a span of game time or until a predicate holds. Boxes go in before
// build_navigation, so that the mesh takes them into account, and settings are changed before
// add_soldier receives them. Predicates run once a frame and also record things that may no longer
// be true when the run ends. The player stands at the origin in many tests, so the length of a
// soldier's position is his distance from him. Yaw 180 faces a soldier toward the origin from
// positive z, and yaw 0 turns his back on it.
struct StandStillCase {
  int slot;
  float cover_use;
  std::uint64_t seed;
  /// The player shoots back now and then (rounds that do the soldier no harm).
  bool fights_back;
  /// He is dead within twenty seconds.
  bool dies;
};

void PrintTo(const StandStillCase& c, std::ostream* os) {
  *os << "slot " << c.slot << " cover " << c.cover_use << " seed " << c.seed << (c.fights_back ? " fighting" : " still");
}

class StandingStill : public ::testing::TestWithParam<StandStillCase> {};

// A player who stands his ground 38 m from a soldier with a crate on the way: the soldier sees him,
// chases, holds cover when the player fights back, walks in on one who never does. A slot-0
// soldier teaches rather than kills: a player who fights back outlasts him for twenty seconds, one
// who only stands there does not.
TEST_P(StandingStill, ASoldierSeesChasesTakesCoverAndKillsInTime) {
  const StandStillCase& c = GetParam();
  // Spread and decisions may draw on chance, so each case names its own seed and can be repeated.
  agents_test::Arena arena(c.seed);
  auto& player = arena.add_player(glm::vec3(0.0f));
  // The crate covers x 0.5 to 2.5 and is 1.2 m high: it stands just beside the straight line at x
  // = 0, and hides a crouching man but not a standing one.
  arena.add_box("Crate", glm::vec3(1.5f, 0.6f, 24.0f), glm::vec3(2.0f, 1.2f, 1.0f));
  ASSERT_TRUE(arena.build_navigation());
  auto settings = agents::SoldierSettings::for_slot(c.slot);
  settings.difficulty.cover_use = c.cover_use;
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 38.0f), 180.0f, settings);

  // Set when he is seen crouching in cover with the player out of his sight. He leaves that state
  // to shoot, so it can't be read after the run.
  bool hid_unseen = false;
  float nearest = 1e9f;
  // A negative value means no shot yet. Should he never fire, the later check that he came 10 m
  // closer than this fails too, since no distance is below -11.
  float first_shot_from = -1.0f;
  long long frames = 0;
  const bool died = arena.runner.run_until(
      [&] {
        if (soldier.State() == AgentState::InCover && soldier.IsCrouching() && !soldier.SeesTarget()) hid_unseen = true;
        nearest = std::min(nearest, glm::length(soldier.transform().position()));
        if (first_shot_from < 0.0f && soldier.ShotsFired() > 0) first_shot_from = glm::length(soldier.transform().position());
        // Once every 60 frames he is told of a hit from the player's position, with no damage
        // dealt. The counter runs on while he sees nobody, so a beat that falls in such a moment
        // is skipped, not made up later.
        if (c.fights_back && ++frames % 60 == 0 && soldier.SeesTarget()) soldier.OnHit(player.transform().position());
        return player.isDead();
      },
      static_cast<long long>(20.0 / arena.runner.frame_time()));
  // Compared with the expected outcome and not simply required, because the slot-0 cases with a
  // player who fights back must end with him alive.
  EXPECT_EQ(died, c.dies) << "health left " << player.health << " after " << soldier.ShotsFired() << " shots";
  EXPECT_GT(soldier.ShotsFired(), 0);
  EXPECT_TRUE(soldier.EverEntered(AgentState::Chase));
  // Cover is certain only when both hold: the player fights back and the chance to use cover is 1.
  // In the other cases the soldier has to fight from the open.
  if (c.fights_back && c.cover_use >= 1.0f) {
    EXPECT_TRUE(soldier.EverEntered(AgentState::MoveToCover));
    EXPECT_TRUE(soldier.EverEntered(AgentState::InCover));
    EXPECT_TRUE(hid_unseen);
  } else {
    EXPECT_TRUE(soldier.EverEntered(AgentState::Engage));
  }
  // Nobody shooting back, he walks in for a surer aim, cover or no cover.
  if (!c.fights_back) {
    EXPECT_FALSE(soldier.EverEntered(AgentState::InCover));
    // Proves that he kept walking in after he opened fire: with a first shot from 30 m he must at
    // some time have been nearer than 20 m.
    EXPECT_LT(nearest, first_shot_from - 10.0f) << "first shot from " << first_shot_from << " m";
  }
}

INSTANTIATE_TEST_SUITE_P(Slots, StandingStill,
                         ::testing::Values(StandStillCase{0, 1.0f, 1, true, false}, StandStillCase{0, 1.0f, 2, false, true},
                                           StandStillCase{0, 0.0f, 3, true, false}, StandStillCase{0, 0.0f, 7, false, true},
                                           StandStillCase{10, 1.0f, 4, true, true}, StandStillCase{10, 1.0f, 8, false, true},
                                           StandStillCase{19, 1.0f, 5, true, true}, StandStillCase{19, 0.0f, 6, true, true},
                                           StandStillCase{19, 1.0f, 9, false, true}),
                         [](const auto& info) {
                           // Test names must be unique and free of spaces and punctuation. The
                           // case {10, 1.0, 4, true, true} becomes Slot10CoverFighting4.
                           return "Slot" + std::to_string(info.param.slot) +
                                  (info.param.cover_use > 0.0f ? "Cover" : "Open") +
                                  (info.param.fights_back ? "Fighting" : "Still") + std::to_string(info.param.seed);
                         });

// The parameter is the slot number, from which the test takes the reaction time it expects.
class Reaction : public ::testing::TestWithParam<int> {};

TEST_P(Reaction, TheFirstShotWaitsForTheSlotsReactionTime) {
  agents_test::Arena arena;
  arena.add_player(glm::vec3(0.0f));
  auto settings = agents::SoldierSettings::for_slot(GetParam());
  settings.difficulty.cover_use = settings.difficulty.flank_chance = 0.0f;  // he fights where he stands
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 15.0f), 180.0f, settings);
  // Both times start below zero to mean not yet, and each is written once, in the first frame
  // where its condition holds.
  double seen = -1.0;
  double shot = -1.0;
  arena.runner.run_until(
      [&] {
        const double now = arena.engine.clock().game_seconds();
        if (seen < 0.0 && soldier.SeesTarget()) seen = now;
        if (shot < 0.0 && soldier.ShotsFired() > 0) shot = now;
        return shot >= 0.0;
      },
      600);
  ASSERT_GE(seen, 0.0);
  ASSERT_GE(shot, 0.0);
  // The wait may not be shorter than the reaction time, apart from a millisecond for rounding in
  // the clock, nor more than a tenth of a second longer, which is six frames at 60 a second.
  EXPECT_GE(shot - seen, settings.difficulty.reaction_time - 1e-3);
  EXPECT_LE(shot - seen, settings.difficulty.reaction_time + 0.1);
}

INSTANTIATE_TEST_SUITE_P(Slots, Reaction, ::testing::Values(0, 19));

TEST(Beatable, APlayerOnTheMoveTakesFarLessFireThanOneStandingStill) {
  // Index 0 sums the damage of the standing runs, index 1 that of the moving ones.
  float damage_taken[2] = {0.0f, 0.0f};
  for (int moving = 0; moving < 2; ++moving) {
    // Both halves use the same three seeds, so one lucky or unlucky run weighs less and the
    // movement is the difference between them.
    for (std::uint64_t seed : {11u, 12u, 13u}) {
      agents_test::Arena arena(seed);
      auto& player = arena.add_player(glm::vec3(0.0f));
      // The test moves the capsule itself: 4.5 / 60 = 0.075 m a frame for 90 frames carries the
      // player 6.75 m to one side, and the next 90 frames bring him back. The small downward part
      // presses him to the floor.
      auto* capsule = player.entity().find<engine::CapsuleMover>();
      auto settings = agents::SoldierSettings::for_slot(10);
      settings.difficulty.cover_use = settings.difficulty.flank_chance = 0.0f;
      arena.add_soldier(glm::vec3(0.0f, 0.0f, 22.0f), 180.0f, settings);
      arena.runner.run_game_seconds(2.0);  // spawn protection
      // Read after the protected seconds, so that the sum covers just the eight seconds that
      // follow.
      const float before = player.health;
      // Eight seconds at 60 frames each, cut short by his death.
      for (int f = 0; f < 60 * 8 && !player.isDead(); ++f) {
        // Side to side at a walk, turning every 1.5 seconds.
        if (moving) capsule->move(glm::vec3(((f / 90) % 2 == 0 ? 4.5f : -4.5f) / 60.0f, -0.01f, 0.0f));
        arena.runner.step();
      }
      damage_taken[moving] += before - player.health;
    }
  }
  // Three runs from a health of 100 offer about 300 points. Asking for 250 makes sure that the
  // standing player is nearly killed each time; otherwise the comparison below would mean little.
  EXPECT_GE(damage_taken[0], 250.0f);
  EXPECT_LT(damage_taken[1], damage_taken[0] * 0.5f) << damage_taken[1] << " vs " << damage_taken[0];
}

struct WallCase {
  const char* name;
  bool wall;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class SightThroughWalls : public ::testing::TestWithParam<WallCase> {};

TEST_P(SightThroughWalls, ASoldierDoesNotSeeThroughAWall) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f));
  // The wall reaches 3 m to either side of the line between them and 3 m up, so no straight line
  // from the soldier to the player gets past it.
  if (GetParam().wall) arena.add_box("Wall", glm::vec3(0.0f, 1.5f, 8.0f), glm::vec3(6.0f, 3.0f, 0.4f));
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 16.0f), 180.0f);
  arena.runner.run_game_seconds(5.0);
  // The case without the wall is the control: from the same places he must notice and fire, which
  // shows that the wall is what stops him in the other.
  EXPECT_EQ(soldier.IsAlerted(), !GetParam().wall);
  EXPECT_EQ(soldier.ShotsFired() > 0, !GetParam().wall);
  if (GetParam().wall) {
    EXPECT_FLOAT_EQ(player.health, 100.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Walls, SightThroughWalls,
                         ::testing::Values(WallCase{"BehindAWall", true}, WallCase{"InTheOpen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoiseCase {
  const char* name;
  weapons::GunType gun;
  bool heard;
};

void PrintTo(const NoiseCase& c, std::ostream* os) { *os << c.name; }

class HearingShots : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(HearingShots, AShotBehindHimTurnsHimToFightTheKnifeIsSilent) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f));
  // The gun hangs under the player's entity, which ties its shots to him.
  auto& gun = arena.engine.create_entity("Gun", &player.entity()).add<weapons::kv_GunBase>();
  gun.Info.Type = GetParam().gun;
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 20.0f), 0.0f);  // his back to the player
  arena.runner.run_game_seconds(3.0);
  // Three quiet seconds come first. If he were alerted already, the shot would prove nothing.
  ASSERT_FALSE(soldier.IsAlerted());
  gun.isFiring = true;
  arena.runner.step();
  // The trigger is held for a single frame, so one short noise has to be enough.
  gun.isFiring = false;
  arena.runner.run_game_seconds(3.0);
  EXPECT_EQ(soldier.IsAlerted(), GetParam().heard);
  // Sight is checked as well as the alert: he has to turn round before the player enters his view.
  EXPECT_EQ(soldier.SeesTarget(), GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Guns, HearingShots,
                         ::testing::Values(NoiseCase{"Rifle", weapons::GunType::Machinegun, true},
                                           NoiseCase{"Pistol", weapons::GunType::Pistol, true},
                                           NoiseCase{"Knife", weapons::GunType::Knife, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoldierSenses, AShotBeyondEarshotIsNotHeard) {
  agents_test::Arena arena;
  // At z = -20 and 25 the two are 45 m apart, against 20 m in the cases where the shot is heard.
  auto& player = arena.add_player(glm::vec3(0.0f, 0.0f, -20.0f));
  auto& gun = arena.engine.create_entity("Gun", &player.entity()).add<weapons::kv_GunBase>();
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 25.0f), 0.0f);
  arena.runner.step();
  gun.isFiring = true;
  arena.runner.run_game_seconds(2.0);
  EXPECT_FALSE(soldier.IsAlerted());
}

TEST(SoldierSenses, AHitFromBehindAlertsHim) {
  agents_test::Arena arena;
  arena.add_player(glm::vec3(0.0f));
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 20.0f), 0.0f);
  arena.runner.step();
  // The hit goes through the torso's hit box, as a real round would, and not straight to the
  // agent. The point passed lies above the player's place, behind the soldier's back.
  soldier.entity().find_child("Model/UpperBody/Torso")->find<agents::EnemyHitBox>()->TakeHit(
      10.0f, glm::vec3(0.0f, 1.0f, 0.0f), 1);
  arena.runner.run_game_seconds(2.0);
  EXPECT_TRUE(soldier.IsAlerted());
  EXPECT_TRUE(soldier.SeesTarget());
}

TEST(SoldierOrders, APatrolWalksEveryPointInTurn) {
  agents_test::Arena arena;
  // The far corner keeps the player more than 60 m from the start of the route, so that no fight
  // interrupts the patrol.
  arena.add_player(glm::vec3(-35.0f, 0.0f, -35.0f));
  auto& soldier = arena.add_soldier(glm::vec3(10.0f, 0.0f, 10.0f), 90.0f);
  const std::vector<glm::vec3> route{{10, 0, 10}, {20, 0, 10}, {20, 0, 20}};
  soldier.SetPatrolRoute(route);
  std::vector<int> visits;
  for (int f = 0; f < 60 * 25; ++f) {
    arena.runner.step();
    for (int i = 0; i < 3; ++i) {
      const glm::vec3 d = soldier.transform().position() - route[static_cast<std::size_t>(i)];
      // Height is left out of the distance, and a point is noted once however many frames he
      // lingers there. He spawns on point 0, so the list starts with it.
      if (glm::length(glm::vec2(d.x, d.z)) < 0.6f && (visits.empty() || visits.back() != i)) visits.push_back(i);
    }
  }
  // Four visits mean one full round and the return to the first point, about 34 m of walking. The
  // assertion also keeps the loop below from passing on an empty list.
  ASSERT_GE(visits.size(), 4u);
  // The remainder closes the circle: after point 2 the next must be (2 + 1) % 3 = 0.
  for (std::size_t i = 1; i < visits.size(); ++i) EXPECT_EQ(visits[i], (visits[i - 1] + 1) % 3);
  EXPECT_EQ(soldier.State(), AgentState::Patrol);
}

TEST(SoldierOrders, AGuardHoldsHisKeyPoint) {
  agents_test::Arena arena;
  arena.add_player(glm::vec3(-35.0f, 0.0f, -35.0f));
  auto& soldier = arena.add_soldier(glm::vec3(10.0f, 0.0f, 10.0f), 90.0f);
  soldier.SetGuardPoint(glm::vec3(14.0f, 0.0f, 12.0f));
  arena.runner.run_game_seconds(8.0);
  const glm::vec3 p = soldier.transform().position();
  // The post is about 4.5 m from where he spawned, so he must have walked there and stayed.
  EXPECT_LT(glm::length(glm::vec2(p.x - 14.0f, p.z - 12.0f)), 0.7f);
  EXPECT_EQ(soldier.State(), AgentState::Guard);
}

TEST(SoldierSquad, TheSquadFollowsItsCaptainAndIsAlertedTogether) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(-30.0f, 0.0f, 0.0f));
  auto& captain = arena.add_soldier(glm::vec3(10.0f, 0.0f, 0.0f), 90.0f);
  auto& a = arena.add_soldier(glm::vec3(8.0f, 0.0f, -1.0f), 90.0f);
  auto& b = arena.add_soldier(glm::vec3(8.0f, 0.0f, 1.0f), 90.0f);
  captain.SetSquad({&a, &b});
  captain.SetPatrolRoute({{10, 0, 0}, {30, 0, 0}});
  arena.runner.run_game_seconds(6.0);
  EXPECT_EQ(a.State(), AgentState::Follow);
  // Both started at x = 8, so they have come at least 6 m after the captain, who walks toward x =
  // 30. All three face away from the player until then.
  EXPECT_GT(a.transform().position().x, 14.0f);
  EXPECT_GT(b.transform().position().x, 14.0f);
  EXPECT_FALSE(a.IsAlerted());

  captain.Alert(player.transform().position());
  // No frame is stepped after Alert, so the captain has to pass the alarm on within the call
  // itself.
  EXPECT_TRUE(a.IsAlerted());
  EXPECT_TRUE(b.IsAlerted());
}

TEST(SoldierNavigation, WalksRoundAnObstacleOnTheMesh) {
  // The run without a mesh is the control: he walks straight at the wall and must fail to arrive,
  // which proves that the wall really is in the way.
  for (bool with_mesh : {false, true}) {
    SCOPED_TRACE(with_mesh ? "on the mesh" : "straight line");
    agents_test::Arena arena;
    arena.add_player(glm::vec3(-35.0f, 0.0f, -35.0f));
    // The wall reaches x = -7 to 7, so the way round either end is a little over 18 m, which he
    // must cover within the 20 seconds.
    arena.add_box("LongWall", glm::vec3(0.0f, 1.5f, 10.0f), glm::vec3(14.0f, 3.0f, 0.5f));
    if (with_mesh) {
      ASSERT_TRUE(arena.build_navigation());
    }
    auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 4.0f), 0.0f);
    soldier.SetGuardPoint(glm::vec3(0.0f, 0.0f, 16.0f));
    arena.runner.run_game_seconds(20.0);
    const glm::vec3 p = soldier.transform().position();
    const bool arrived = glm::length(glm::vec2(p.x, p.z - 16.0f)) < 0.8f;
    EXPECT_EQ(arrived, with_mesh);
  }
}

}  // namespace

namespace {

// A player behind a wall, two soldiers at their posts beyond it facing away: nobody sees or hears
// him. When the slot says so, the nearer soldier comes looking after a while, alone.
struct SearchCase {
  const char* name;
  // Seconds until a soldier goes looking; zero means that nobody does.
  float search_after;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class Searching : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Searching, TheNearestSoldierComesLookingForAPlayerNobodyHasFound) {
  agents_test::Arena arena(5);
  auto& player = arena.add_player(glm::vec3(0.0f));
  arena.add_box("Wall", glm::vec3(0.0f, 2.0f, 6.0f), glm::vec3(16.0f, 4.0f, 0.5f));
  ASSERT_TRUE(arena.build_navigation());
  auto settings = agents::SoldierSettings::for_slot(3);
  settings.difficulty.search_after = GetParam().search_after;
  settings.difficulty.cover_use = settings.difficulty.flank_chance = 0.0f;
  // He stands about 24 m from the player and the other about 34 m, so it is clear which of them
  // should go.
  auto& near = arena.add_soldier(glm::vec3(4.0f, 0.0f, 24.0f), 0.0f, settings);
  auto& far = arena.add_soldier(glm::vec3(-6.0f, 0.0f, 34.0f), 0.0f, settings);
  // Each guards the spot where he stands, so any walk toward the player comes from the search.
  near.SetGuardPoint(near.transform().position());
  far.SetGuardPoint(far.transform().position());

  arena.runner.run_game_seconds(0.5);
  // Half a second is well short of the two seconds asked for, so nobody may have set out yet.
  EXPECT_FALSE(near.IsSearching());
  EXPECT_FALSE(near.IsAlerted());
  bool far_searched = false;
  bool found = false;
  arena.runner.run_until(
      [&] {
        // Kept over all frames, so that even a brief search by the second soldier is caught.
        far_searched = far_searched || far.IsSearching();
        found = near.SeesTarget();
        return found;
      },
      static_cast<long long>(12.0 / arena.runner.frame_time()));
  if (GetParam().search_after > 0.0f) {
    EXPECT_TRUE(near.IsSearching());
    EXPECT_TRUE(near.EverEntered(AgentState::Investigate));
    EXPECT_TRUE(found) << "he came round the wall and saw the player";
    EXPECT_FALSE(far_searched) << "one soldier at a time";
  } else {
    EXPECT_FALSE(near.IsAlerted());
    EXPECT_FALSE(far.IsAlerted());
    EXPECT_EQ(near.State(), AgentState::Guard);
  }
  // The run stops in the frame where the player is found, before a fight could kill him.
  EXPECT_GT(player.health, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Slots, Searching,
                         ::testing::Values(SearchCase{"AfterTwoSeconds", 2.0f}, SearchCase{"Never", 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first burst after a soldier catches sight of the player goes wide on purpose when his slot
// says so; without the warning the same burst, aimed dead on, strikes.
struct WarningCase {
  const char* name;
  // The cases use 1 and 0, so chance does not decide whether the burst is a warning.
  float warning_chance;
  bool hurt;
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

class FirstBurst : public ::testing::TestWithParam<WarningCase> {};

TEST_P(FirstBurst, IsAWarningWhenTheSlotSaysSo) {
  agents_test::Arena arena(8);
  auto& player = arena.add_player(glm::vec3(0.0f));
  auto settings = agents::SoldierSettings::for_slot(0);
  settings.difficulty.warning_chance = GetParam().warning_chance;
  settings.difficulty.spread = 0.0f;  // dead on, so a hit is certain without the warning
  settings.difficulty.cover_use = settings.difficulty.flank_chance = 0.0f;
  // With a fixed length of three, the third shot ends the first burst, the one that the warning
  // concerns.
  settings.burst_min = settings.burst_max = 3;
  // The wait comes before the soldier is added. Spawned earlier, he could spend his first burst on
  // a protected player, and the case without a warning would show no damage.
  arena.runner.run_game_seconds(2.5);  // past the player's spawn protection
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 10.0f), 180.0f, settings);
  arena.runner.run_until([&] { return soldier.ShotsFired() >= 3; }, 600);
  // An exact count, since a fourth round would belong to a later burst that may be aimed to hit.
  ASSERT_EQ(soldier.ShotsFired(), 3);
  arena.runner.run_game_seconds(0.3);  // the last round's flight
  EXPECT_EQ(player.health < 100.0f, GetParam().hurt) << "health " << player.health;
}

INSTANTIATE_TEST_SUITE_P(Chances, FirstBurst,
                         ::testing::Values(WarningCase{"Warning", 1.0f, false}, WarningCase{"NoWarning", 0.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The player's head shows over a wall in front of him but his body does not: the soldier's eye
// sees him, the rounds from the lower barrel would strike the wall. Rather than stand there for
// good he walks in, also on a player who fights back.
TEST(BlockedBarrel, ASoldierWalksInWhenTheCoverStopsHisRounds) {
  agents_test::Arena arena(6);
  auto& player = arena.add_player(glm::vec3(0.0f));
  // The wall's top is at 1.4 m. A level line at 1.6 m clears it, while a line from 1.6 m at 16 m
  // away down to the body at 0.9 m crosses it at about 1.0 m and is stopped.
  arena.add_box("Wall", glm::vec3(0.0f, 0.7f, 2.5f), glm::vec3(6.0f, 1.4f, 0.4f));
  ASSERT_TRUE(arena.build_navigation());
  auto settings = agents::SoldierSettings::for_slot(12);
  settings.difficulty.cover_use = settings.difficulty.flank_chance = 0.0f;
  // With searching off, his approach can't be put down to a search for a player nobody has found.
  settings.difficulty.search_after = 0.0f;
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 16.0f), 180.0f, settings);
  float nearest = 1e9f;
  long long frames = 0;
  bool saw = false;
  arena.runner.run_until(
      [&] {
        saw = saw || soldier.SeesTarget();
        // The hits go on once a second while he sees the player, since a soldier walks in anyway
        // on one who never fights back.
        if (++frames % 60 == 0 && soldier.SeesTarget()) soldier.OnHit(player.transform().position());
        nearest = std::min(nearest, glm::length(soldier.transform().position()));
        return player.isDead();
      },
      static_cast<long long>(12.0 / arena.runner.frame_time()));
  // Had he never seen the player, his distance would say nothing about a blocked barrel, so the
  // test stops here.
  ASSERT_TRUE(saw) << "his eye sees the head over the wall";
  EXPECT_LT(nearest, 10.0f) << "he came in from 16 m instead of firing into the wall";
}

}  // namespace
