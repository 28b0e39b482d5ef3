// The soldier's flank, investigate and search states, each from a small yard that puts him in the
// situation: a player who fights back in the open is flanked from the side; a hit from someone he
// cannot see is walked to and looked round, then given up; a player lost from sight is chased to
// where he was last seen and searched for there.
#include "agent_arena.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using agents::AgentState;

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

/// Degrees between two directions on the ground.
float flat_angle(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec2 u = glm::normalize(glm::vec2(a.x, a.z));
  const glm::vec2 v = glm::normalize(glm::vec2(b.x, b.z));
  return glm::degrees(std::acos(std::clamp(glm::dot(u, v), -1.0f, 1.0f)));
}

long long frames(const agents_test::Arena& arena, double seconds) {
  return static_cast<long long>(seconds / arena.runner.frame_time());
}

/// Settings without cover or chance moves, so the state under test is the only one on offer.
agents::SoldierSettings plain_settings() {
  auto settings = agents::SoldierSettings::for_slot(5);
  settings.difficulty.cover_use = 0.0f;
  settings.difficulty.flank_chance = 0.0f;
  settings.difficulty.search_after = 0.0f;
  return settings;
}

class Flanking : public ::testing::TestWithParam<std::uint64_t> {};

// A player 20 m off in an empty yard who has shot at the soldier: the soldier runs to a point about
// 75 degrees round from where he stood, at most 15 m from the player, with a clear line to him.
TEST_P(Flanking, APlayerWhoFightsBackInTheOpenIsTakenFromTheSide) {
  agents_test::Arena arena(GetParam());
  auto& player = arena.add_player(glm::vec3(0.0f));
  ASSERT_TRUE(arena.build_navigation());
  auto settings = plain_settings();
  settings.difficulty.flank_chance = 1.0f;
  const glm::vec3 start(0.0f, 0.0f, 20.0f);
  auto& soldier = arena.add_soldier(start, 180.0f, settings);
  soldier.OnHit(player.transform().position());

  ASSERT_TRUE(arena.runner.run_until([&] { return soldier.State() == AgentState::Flank; }, frames(arena, 3.0)))
      << "state " << agents::agent_state_name(soldier.State());
  ASSERT_FALSE(soldier.Route().empty());
  const glm::vec3 goal = soldier.Route().back();
  EXPECT_NEAR(flat_angle(goal - player.transform().position(), start), 75.0f, 12.0f);
  EXPECT_NEAR(flat_distance(goal, player.transform().position()), 15.0f, 2.5f);

  const float before = flat_distance(soldier.transform().position(), goal);
  arena.runner.run_game_seconds(1.5);
  EXPECT_LT(flat_distance(soldier.transform().position(), goal), before - 3.0f) << "he runs for it";
  // Once there (or close and in sight) he fights from the new side.
  arena.runner.run_until([&] { return soldier.State() != AgentState::Flank; }, frames(arena, 8.0));
  EXPECT_NE(soldier.State(), AgentState::Flank);
  EXPECT_GT(flat_angle(soldier.transform().position() - player.transform().position(), start), 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Flanking, ::testing::Values(1u, 2u, 3u));

TEST(Unopposed, APlayerWhoNeverFoughtBackIsNotFlanked) {
  agents_test::Arena arena(1);
  arena.add_player(glm::vec3(0.0f));
  ASSERT_TRUE(arena.build_navigation());
  auto settings = plain_settings();
  settings.difficulty.flank_chance = 1.0f;
  auto& soldier = arena.add_soldier(glm::vec3(0.0f, 0.0f, 20.0f), 180.0f, settings);
  arena.runner.run_game_seconds(4.0);
  EXPECT_TRUE(soldier.SeesTarget());
  EXPECT_FALSE(soldier.EverEntered(AgentState::Flank));
}

// A hit from behind a wall: he has never seen anyone, so he walks to where it came from rather than
// running, looks round there for six seconds standing still, then goes back to his post.
TEST(Investigating, AHitFromAnUnseenSourceIsWalkedToLookedRoundAndGivenUp) {
  agents_test::Arena arena(4);
  arena.add_player(glm::vec3(0.0f));
  arena.add_box("Wall", glm::vec3(0.0f, 2.0f, 5.0f), glm::vec3(30.0f, 4.0f, 1.0f));
  ASSERT_TRUE(arena.build_navigation());
  const glm::vec3 post(0.0f, 0.0f, 20.0f);
  auto& soldier = arena.add_soldier(post, 0.0f, plain_settings());
  soldier.SetGuardPoint(post);
  arena.runner.run_game_seconds(0.5);
  ASSERT_EQ(soldier.State(), AgentState::Guard);

  const glm::vec3 source(0.0f, 0.0f, 10.0f);
  soldier.OnHit(source);
  ASSERT_TRUE(arena.runner.run_until([&] { return soldier.State() == AgentState::Investigate; }, frames(arena, 1.0)));
  const double walk_start = arena.engine.clock().game_seconds();
  ASSERT_TRUE(arena.runner.run_until([&] { return soldier.State() == AgentState::Search; }, frames(arena, 10.0)));
  const double walked = arena.engine.clock().game_seconds() - walk_start;
  EXPECT_LT(flat_distance(soldier.transform().position(), source), 1.5f);
  // About 9 m at a brisk walk, not at a run.
  EXPECT_GT(walked, 9.0 / soldier.settings.run_speed);
  EXPECT_FALSE(soldier.EverEntered(AgentState::Chase));
  EXPECT_FALSE(soldier.SeesTarget());

  const glm::vec3 searched_at = soldier.transform().position();
  arena.runner.run_game_seconds(5.0);
  EXPECT_EQ(soldier.State(), AgentState::Search);
  EXPECT_LT(flat_distance(soldier.transform().position(), searched_at), 0.5f) << "he stands and looks round";
  arena.runner.run_game_seconds(1.5);
  EXPECT_EQ(soldier.State(), AgentState::Guard);
  EXPECT_FALSE(soldier.IsAlerted());
  arena.runner.run_game_seconds(6.0);
  EXPECT_LT(flat_distance(soldier.transform().position(), post), 1.0f) << "back at his post";
}

// A player seen and then gone behind a wall: the soldier runs to where he saw him last, searches
// there for six seconds and, finding nobody, goes back to his post.
TEST(Searching, APlayerLostFromSightIsChasedToWhereHeWasAndSearchedFor) {
  agents_test::Arena arena(6);
  auto& player = arena.add_player(glm::vec3(0.0f));
  arena.add_box("Wall", glm::vec3(12.0f, 2.0f, -10.0f), glm::vec3(1.0f, 4.0f, 30.0f));
  ASSERT_TRUE(arena.build_navigation());
  const glm::vec3 post(0.0f, 0.0f, 20.0f);
  auto& soldier = arena.add_soldier(post, 180.0f, plain_settings());
  soldier.SetGuardPoint(post);
  ASSERT_TRUE(arena.runner.run_until([&] { return soldier.SeesTarget(); }, frames(arena, 2.0)));
  const glm::vec3 last_seen = player.transform().position();

  player.transform().set_position(glm::vec3(20.0f, 0.0f, -10.0f));
  arena.runner.run_game_seconds(0.5);
  ASSERT_FALSE(soldier.SeesTarget()) << "the wall hides the player";
  EXPECT_NEAR(flat_distance(soldier.LastKnownTargetPosition(), last_seen), 0.0f, 0.5f);

  ASSERT_TRUE(arena.runner.run_until([&] { return soldier.State() == AgentState::Search; }, frames(arena, 10.0)))
      << "state " << agents::agent_state_name(soldier.State());
  EXPECT_TRUE(soldier.EverEntered(AgentState::Chase));
  EXPECT_FALSE(soldier.EverEntered(AgentState::Investigate)) << "he saw him: he chases, not investigates";
  EXPECT_LT(flat_distance(soldier.transform().position(), last_seen), 1.5f);

  const glm::vec3 searched_at = soldier.transform().position();
  arena.runner.run_game_seconds(5.0);
  EXPECT_EQ(soldier.State(), AgentState::Search);
  EXPECT_LT(flat_distance(soldier.transform().position(), searched_at), 0.5f);
  arena.runner.run_game_seconds(1.5);
  EXPECT_EQ(soldier.State(), AgentState::Guard);
  EXPECT_FALSE(soldier.IsAlerted());
}

}  // namespace
