// What a soldier can see: his view cone and the line-of-sight ray.
#include "agent_arena.hpp"
#include "agents/perception.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The cone cases pass plain vectors to in_view_cone and need no engine. The other tests build an
// arena, place a player and step the runner once before they query physics or his capsule.
struct ConeCase {
  const char* name;
  glm::vec3 point;
  bool seen;
};

// GoogleTest finds this overload through the argument's namespace; without it a failing case would
// be printed as raw bytes.
void PrintTo(const ConeCase& c, std::ostream* os) { *os << c.name; }

class ViewCone : public ::testing::TestWithParam<ConeCase> {};

TEST_P(ViewCone, RangeAngleAndCloseSense) {
  // Eye at head height looking along +Z; 40 m reach, 60 degrees either side, 3.5 m all round.
  const glm::vec3 eye(0.0f, 1.6f, 0.0f);
  EXPECT_EQ(agents::in_view_cone(eye, glm::vec3(0, 0, 1), GetParam().point, 40.0f, 60.0f, 3.5f), GetParam().seen);
}

// The two angle cases straddle the 60 degree limit: (20, 13) lies atan(20/13) = 57 degrees off the
// forward axis, (20, 10) lies 63. The point behind at 3 m passes through the 3.5 m close sense,
// and the one at 10 m does not.
INSTANTIATE_TEST_SUITE_P(Points, ViewCone,
                         ::testing::Values(ConeCase{"Ahead", {0, 1, 20}, true}, ConeCase{"BeyondReach", {0, 1, 45}, false},
                                           ConeCase{"InsideTheAngle", {20, 1, 13}, true},
                                           ConeCase{"OutsideTheAngle", {20, 1, 10}, false},
                                           ConeCase{"Behind", {0, 1, -10}, false},
                                           ConeCase{"BehindButClose", {0, 1, -3}, true},
                                           ConeCase{"AboveTheEye", {0, 12, 10}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineOfSight, OnlyTheTargetMayStopTheRay) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(0.0f, 0.0f, 20.0f));
  // The wall spans x 4 to 8, so it cuts the ray at x = 6 and leaves the one at x = 0 open.
  arena.add_box("Wall", glm::vec3(6.0f, 1.5f, 10.0f), glm::vec3(4.0f, 3.0f, 0.5f));
  arena.runner.step();
  const glm::vec3 body(0.0f, 0.9f, 20.0f);
  EXPECT_TRUE(agents::line_of_sight(*arena.physics, glm::vec3(0, 1.6f, 0), body, &player.entity(),
                                    agents::kEnemyBulletLayers));
  EXPECT_FALSE(agents::line_of_sight(*arena.physics, glm::vec3(6, 1.6f, 0), glm::vec3(6, 0.9f, 20),
                                     &player.entity(), agents::kEnemyBulletLayers));
  // Anyone who is not the target blocks the view just as a wall does.
  EXPECT_FALSE(agents::line_of_sight(*arena.physics, glm::vec3(0, 1.6f, 0), body, nullptr, agents::kEnemyBulletLayers));
}

TEST(TargetPoints, BodyAndHeadComeFromTheCapsule) {
  agents_test::Arena arena;
  auto& player = arena.add_player(glm::vec3(2.0f, 0.0f, 5.0f));
  arena.runner.step();
  const auto points = agents::target_points(player.entity());
  // The player's feet are at y = 0, so these are heights above the ground.
  EXPECT_NEAR(points.body.y, 0.9f, 0.05f);
  EXPECT_NEAR(points.head.y, 1.6f, 0.05f);
  EXPECT_NEAR(points.body.x, 2.0f, 1e-3f);
}

}  // namespace
