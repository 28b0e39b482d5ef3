// The human-limited player knows only what the picture shows: a soldier behind a wall is neither
// seen nor aimed at, the same soldier in the open is; a soldier who comes into view is noticed
// only after a person's reaction time; a soldier seen and then hidden is remembered where he was
// seen, not where he went. A small yard with the real soldier template and a camera at the
// player's eye; the player's hands only record what they would have sent.
#include "agents/agent_arena.hpp"
#include "engine/camera/camera.hpp"
#include "autoplay/human/device_hand.hpp"
#include "autoplay/human/human_eyes.hpp"
#include "autoplay/human/human_fighter.hpp"
#include "autoplay/human/human_hands.hpp"
#include "autoplay/screen_view.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using autoplay::DeviceHand;
using autoplay::DeviceKey;
using autoplay::FingerPhase;
using autoplay::HumanEyes;
using autoplay::HumanFighter;
using autoplay::HumanHands;
using autoplay::MouseButton;

/// Hands that go nowhere: they only add up what was sent.
class RecordingHand final : public DeviceHand {
 public:
  void key(DeviceKey, bool down) override { keys += down ? 1 : 0; }
  void mouse_motion(glm::vec2, glm::ivec2 delta) override { motion += glm::vec2(delta); }
  void mouse_button(MouseButton, bool down, glm::vec2) override { buttons += down ? 1 : 0; }
  void finger(int, FingerPhase, glm::vec2) override {}
  int keys = 0;
  int buttons = 0;
  glm::vec2 motion{0.0f};
};

class Yard {
 public:
  Yard() {
    arena.add_player(glm::vec3(0.0f), 0.0f);
    player = arena.engine.find_tagged("Player");
    engine::Entity& eye = arena.engine.create_entity("Eye", player);
    eye.transform().local_position = {0.0f, 1.65f, 0.0f};
    eye.tag = std::string(engine::Camera::kMainCameraTag);
    camera = &eye.add<engine::Camera>();
    camera->set_field_of_view(60.0f);
  }

  /// A soldier who stands where he is put (his behaviour is switched off).
  engine::Entity& soldier(const glm::vec3& feet) {
    agents::EnemyAgent& agent = arena.add_soldier(feet, 180.0f);
    agent.set_enabled(false);
    return agent.entity();
  }

  agents_test::Arena arena;
  engine::Entity* player = nullptr;
  engine::Camera* camera = nullptr;
};

struct WallCase {
  const char* name;
  bool wall;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class HiddenSoldier : public ::testing::TestWithParam<WallCase> {};

TEST_P(HiddenSoldier, IsAimedAtOnlyWhenThePictureShowsHim) {
  Yard yard;
  // A soldier ahead and to the right, about 39 degrees off the crosshair, 19 m away.
  const engine::Entity& soldier = yard.soldier(glm::vec3(12.0f, 0.0f, 15.0f));
  if (GetParam().wall) yard.arena.add_box("Wall", glm::vec3(10.0f, 1.5f, 8.0f), glm::vec3(20.0f, 3.0f, 0.5f));
  yard.arena.runner.step(2);

  RecordingHand device;
  HumanHands hands(device);
  HumanFighter fighter(hands, 9, false);
  fighter.begin_mission();
  autoplay::ScreenView view;
  bool aimed = false;
  bool ever_seen = false;
  for (int frame = 0; frame < 90; ++frame) {
    yard.arena.runner.step();
    view.refresh(yard.arena.engine);
    fighter.step(yard.arena.engine, view);
    if (fighter.aimed_at() == soldier.id()) aimed = true;
    if (!fighter.eyes().figures().empty()) ever_seen = true;
  }

  EXPECT_EQ(ever_seen, !GetParam().wall);
  EXPECT_EQ(aimed, !GetParam().wall);
  if (GetParam().wall) {
    EXPECT_EQ(device.motion, glm::vec2(0.0f)) << "the mouse does not drift toward a soldier it cannot see";
    EXPECT_FALSE(fighter.eyes().last_sighting().has_value());
  } else {
    EXPECT_GT(device.motion.x, 50.0f) << "the mouse moves right, toward him";
  }
}

INSTANTIATE_TEST_SUITE_P(Walls, HiddenSoldier,
                         ::testing::Values(WallCase{"BehindAWall", true}, WallCase{"InTheOpen", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HumanEyes, NoticeASoldierOnlyAfterAPersonsReactionTime) {
  Yard yard;
  yard.soldier(glm::vec3(-4.0f, 0.0f, 20.0f));
  yard.arena.runner.step(2);
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    HumanEyes eyes(seed);
    eyes.look(yard.arena.engine, *yard.camera, 10.0);
    ASSERT_EQ(eyes.figures().size(), 1u);
    const HumanEyes::Figure& f = eyes.figures()[0];
    EXPECT_FALSE(f.noticed(10.0));
    EXPECT_FALSE(f.noticed(10.24));
    EXPECT_TRUE(f.noticed(10.401));
    EXPECT_GE(f.noticed_at - f.in_view_since, 0.25 - 1e-6);
    EXPECT_LE(f.noticed_at - f.in_view_since, 0.40 + 1e-6);
    // Out of view for a blink keeps the notice; out of view for longer needs a new one.
    eyes.look(yard.arena.engine, *yard.camera, 10.2);
    EXPECT_DOUBLE_EQ(eyes.figures()[0].in_view_since, 10.0);
    eyes.look(yard.arena.engine, *yard.camera, 11.5);
    EXPECT_DOUBLE_EQ(eyes.figures()[0].in_view_since, 11.5);
    EXPECT_FALSE(eyes.figures()[0].noticed(11.5));
  }
}

TEST(HumanEyes, RememberWhereASoldierWasSeenNotWhereHeWent) {
  Yard yard;
  engine::Entity& soldier = yard.soldier(glm::vec3(3.0f, 0.0f, 20.0f));
  yard.arena.runner.step(2);
  HumanEyes eyes(1);
  eyes.look(yard.arena.engine, *yard.camera, 5.0);
  ASSERT_EQ(eyes.figures().size(), 1u);
  // He walks behind the player's back, out of the picture.
  soldier.transform().set_position(glm::vec3(3.0f, 0.0f, -15.0f));
  yard.arena.runner.step(2);
  eyes.look(yard.arena.engine, *yard.camera, 6.0);
  EXPECT_TRUE(eyes.figures().empty());
  ASSERT_TRUE(eyes.last_sighting().has_value());
  EXPECT_NEAR(eyes.last_sighting()->place.z, 20.0f, 0.5f);
  EXPECT_DOUBLE_EQ(eyes.last_sighting()->time, 5.0);
}

TEST(HumanEyes, ALyingSoldierIsNoLongerASoldierToFight) {
  Yard yard;
  engine::Entity& soldier = yard.soldier(glm::vec3(0.0f, 0.3f, 15.0f));
  yard.arena.runner.step(2);
  // Laid flat on his back, as the ragdoll leaves him.
  soldier.transform().set_rotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
  yard.arena.runner.step(2);
  HumanEyes eyes(2);
  eyes.look(yard.arena.engine, *yard.camera, 3.0);
  EXPECT_TRUE(eyes.figures().empty());
  EXPECT_EQ(eyes.seen_down(), 1);
}

}  // namespace
