// The capsule mover: ramps within and beyond the slope limit, steps within and beyond the
// step offset, sliding along walls, ground and ceiling flags, and collision reports from its moves.
#include "engine/physics/physics_fixture.hpp"

#include <cmath>

namespace physics_test {
namespace {

using engine::CapsuleMover;
using engine::Entity;
using glm::vec3;

constexpr float kGravity = 9.81f;

class ControllerTest : public PhysicsTest {
 public:
  ControllerTest() {
    floor();
    player = &object("Player", {0, 0, 0});
    controller = &player->add<CapsuleMover>(0.4f, 1.8f, vec3(0, 0.9f, 0));
    controller->move({0, -0.1f, 0});  // settle onto the floor
  }

  /// Walks with `velocity` (horizontal) for `seconds`, under gravity, one move per frame.
  void walk(const vec3& velocity, float seconds) {
    float fall = 0.0f;
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i) {
      fall = controller->is_grounded() ? -1.0f : fall - kGravity * kStep;
      controller->move((velocity + vec3(0, fall, 0)) * kStep);
      step();
    }
  }
  vec3 feet() const { return player->transform().position(); }

  Entity* player = nullptr;
  CapsuleMover* controller = nullptr;
};

TEST_F(ControllerTest, StandsOnTheFloor) {
  walk(vec3(0), 0.5f);
  EXPECT_TRUE(controller->is_grounded());
  EXPECT_EQ(controller->collision_flags(), engine::kCollisionBelow);
  EXPECT_NEAR(feet().y, 0.0f, controller->skin_width() + 0.005f);
}

struct RampCase {
  const char* name;
  float degrees;
  bool climbs;
};

class RampTest : public ControllerTest, public ::testing::WithParamInterface<RampCase> {};

const RampCase kRamps[] = {{"Gentle30", 30.0f, true}, {"Limit40", 40.0f, true}, {"Steep60", 60.0f, false}};

TEST_P(RampTest, ClimbsOnlySlopesWithinTheLimit) {
  // A 10 m slab whose top face rises from the floor at z = 2 along +z.
  const glm::quat tilt = about({1, 0, 0}, -GetParam().degrees);
  const vec3 along = tilt * vec3(0, 0, 1), up = tilt * vec3(0, 1, 0);
  box("Ramp", vec3(0, 0, 2) + along * 5.0f - up * 0.1f, {4, 0.2f, 10}, tilt);
  walk({0, 0, 3}, 3.0f);
  const float rise_at = std::tan(glm::radians(GetParam().degrees)) * (feet().z - 2.0f);
  if (GetParam().climbs) {
    EXPECT_GT(feet().y, 1.5f);
    EXPECT_NEAR(feet().y, rise_at, 0.4f);  // on the ramp, not floating above it
    EXPECT_TRUE(controller->is_grounded());
  } else {
    EXPECT_LT(feet().y, 0.45f);
    EXPECT_LT(feet().z, 2.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Slopes, RampTest, ::testing::ValuesIn(kRamps),
                         [](const auto& info) { return std::string(info.param.name); });

struct StepCase {
  const char* name;
  float height;
  bool climbs;
};

class StepTest : public ControllerTest, public ::testing::WithParamInterface<StepCase> {};

const StepCase kSteps[] = {{"Low30cm", 0.3f, true}, {"High50cm", 0.5f, false}};

TEST_P(StepTest, StepsUpOnlyLedgesWithinTheStepOffset) {
  const float h = GetParam().height;
  box("Step", {0, h / 2, 4}, {4, h, 4});  // from z = 2 to z = 6
  walk({0, 0, 2}, 2.0f);
  if (GetParam().climbs) {
    EXPECT_GT(feet().z, 3.0f);
    EXPECT_NEAR(feet().y, h, 0.05f);
    EXPECT_TRUE(controller->is_grounded());
  } else {
    EXPECT_LT(feet().z, 2.0f - 0.4f + 0.01f);
    EXPECT_NEAR(feet().y, 0.0f, 0.05f);
    EXPECT_TRUE(controller->collision_flags() & engine::kCollisionSides);
  }
}

INSTANTIATE_TEST_SUITE_P(Ledges, StepTest, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, KeepsToTheGroundDownARampButFallsOffACliff) {
  const glm::quat tilt = about({1, 0, 0}, -30);
  box("Ramp", vec3(0, 0, 2) + tilt * vec3(0, 0, 5) - tilt * vec3(0, 0.1f, 0), {4, 0.2f, 10}, tilt);
  box("Cliff", {10, 1.5f, 0}, {4, 3, 4});  // its top at y = 3, its edge at x = 12
  player->transform().local_position = {0, 3.7f, 8};
  int airborne = 0;
  for (int i = 0; i < 120; ++i) {  // 7.2 m: down the whole ramp and onto the floor
    walk({0, 0, -3}, kStep);
    airborne += controller->is_grounded() ? 0 : 1;
  }
  EXPECT_EQ(airborne, 0);
  EXPECT_NEAR(feet().y, 0.0f, 0.05f);
  player->transform().local_position = {11.8f, 3.05f, 0};
  walk({3, 0, 0}, 0.26f);
  EXPECT_FALSE(controller->is_grounded());  // stepped off: no snapping 3 m down
  EXPECT_GT(feet().y, 2.5f);
  walk({3, 0, 0}, 1.0f);
  EXPECT_NEAR(feet().y, 0.0f, 0.05f);
}

TEST_F(ControllerTest, SlidesAlongAWall) {
  box("Wall", {1.5f, 1, 0}, {1, 2, 40});  // its face at x = 1
  walk({1, 0, 1}, 2.0f);                  // diagonally into it
  EXPECT_NEAR(feet().x, 1.0f - 0.4f, 0.03f);
  EXPECT_GT(feet().z, 1.9f);  // the slide keeps the whole of the motion along the wall
  EXPECT_TRUE(controller->collision_flags() & engine::kCollisionSides);
  EXPECT_TRUE(controller->is_grounded());
}

TEST_F(ControllerTest, AJumpStopsAtTheCeiling) {
  box("Ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});  // its underside at y = 2.4
  const unsigned flags = controller->move({0, 2, 0});
  EXPECT_TRUE(flags & engine::kCollisionAbove);
  EXPECT_FALSE(controller->is_grounded());
  EXPECT_NEAR(feet().y + 1.8f, 2.4f, 0.03f);
}

TEST_F(ControllerTest, APlacementInsideAWallIsPushedOut) {
  box("Pillar", {0.5f, 1, 0}, {0.4f, 2, 4});  // faces at x = 0.3 and 0.7
  player->transform().local_position = {0.0f, 0, 0};  // the capsule's side overlaps it by 0.1
  controller->move(vec3(0));
  EXPECT_NEAR(feet().x, 0.3f - 0.4f, 0.01f);
}

TEST_F(ControllerTest, RunningIntoACrateReportsOneContactPerTouch) {
  box("Crate", {0, 0.5f, 2}, vec3(1.0f)).entity().add<ContactRecorder>(&log);
  player->add<ContactRecorder>(&log);
  step();
  EXPECT_EQ(take_log(), (std::vector<std::string>{"Player collide Floor"}));  // it settled on it
  walk({0, 0, 2}, 1.5f);  // reaches the crate after about 0.5 s and keeps pushing
  EXPECT_EQ(take_log(), (std::vector<std::string>{"Player collide Crate", "Crate collide Player"}));
  auto* crate_log = game.find("Crate")->find<ContactRecorder>();
  ASSERT_EQ(crate_log->collisions.size(), 1u);
  EXPECT_EQ(crate_log->collisions[0].collider, controller);
  EXPECT_NEAR(crate_log->collisions[0].normal.z, 1.0f, 0.01f);  // the player pressed on its -z face
  walk({0, 0, -2}, 0.5f);
  walk({0, 0, 2}, 0.7f);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"Player collide Crate", "Crate collide Player"}));
}

TEST_F(ControllerTest, OtherControllersBlockButItsOwnChildrenDoNot) {
  Entity& hitbox = object("HitBox", {0, 1, 0});
  hitbox.set_parent(player, true);
  hitbox.add<engine::BoxCollider>(vec3(0.6f));
  Entity& bot = object("Bot", {0, 0, 3});
  bot.add<CapsuleMover>(0.4f, 1.8f, vec3(0, 0.9f, 0));
  walk({0, 0, 2}, 2.0f);
  EXPECT_NEAR(feet().z, 3.0f - 0.8f, 0.05f);
  // Rays still see the hit box carried by the player (past the capsule, on a layer rays skip here).
  player->layer = 10;
  physics.sync_transforms();
  const auto hit = physics.cast_ray({0, 1, -5}, {0, 0, 1}, engine::Physics::kInfinity, ~engine::layer_bit(10));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name, "HitBox");
}

TEST_F(ControllerTest, LayersThatDoNotCollideAreWalkedThrough) {
  Entity& glass = box("Glass", {0, 1, 2}, {4, 2, 0.2f}).entity();
  glass.layer = 12;
  player->layer = 11;
  physics.set_layer_collision(11, 12, false);
  walk({0, 0, 2}, 2.0f);
  EXPECT_GT(feet().z, 3.5f);
}

TEST_F(ControllerTest, ADisabledControllerDoesNotMove) {
  controller->set_enabled(false);
  EXPECT_EQ(controller->move({1, 0, 0}), engine::kCollisionNone);
  EXPECT_EQ(feet().x, 0.0f);
}

}  // namespace
}  // namespace physics_test
