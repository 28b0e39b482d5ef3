// Trigger enter/stay/exit across steps, exactness of the overlap, and what happens when one side
// goes away while inside.
#include "engine/physics/physics_fixture.hpp"

namespace physics_test {
namespace {

using engine::Entity;
using glm::vec3;
using Log = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
 public:
  // A static trigger "Zone" (2 m box at the origin) and a kinematic ball "Ball" far to its left.
  TriggerTest() {
    zone = &box("Zone", vec3(0), vec3(2.0f));
    zone->set_is_trigger(true);
    zone->entity().add<ContactRecorder>(&log);
    ball = &object("Ball", {-5, 0, 0});
    ball->add<engine::Body>().set_kinematic(true);
    ball->add<engine::SphereCollider>(0.5f);
    ball->add<ContactRecorder>(&log);
  }
  void put_ball(const vec3& p) { ball->transform().local_position = p; }

  engine::BoxCollider* zone = nullptr;
  Entity* ball = nullptr;
};

TEST_F(TriggerTest, EnterStayExitAcrossSteps) {
  step();
  EXPECT_TRUE(take_log().empty());
  put_ball({0.5f, 0, 0});
  step();
  EXPECT_EQ(take_log(), (Log{"Zone enter Ball", "Ball enter Zone"}));
  step(2);
  EXPECT_EQ(take_log(), (Log{"Zone stay Ball", "Ball stay Zone", "Zone stay Ball", "Ball stay Zone"}));
  put_ball({5, 0, 0});
  step();
  EXPECT_EQ(take_log(), (Log{"Zone exit Ball", "Ball exit Zone"}));
  step();
  EXPECT_TRUE(take_log().empty());
}

TEST_F(TriggerTest, OverlapIsExactNotByBoundingBox) {
  // Turned 45° about Y the zone's corners reach x = ±1.414, its faces only 1 m along the diagonals.
  zone->entity().transform().local_rotation = about({0, 1, 0}, 45);
  put_ball({1.2f, 0, 1.2f});  // inside the zone's bounding box, 0.2 m clear of its face
  step(2);
  EXPECT_TRUE(take_log().empty());
  put_ball({0.95f, 0, 0.95f});  // 0.16 m into the face
  step();
  EXPECT_EQ(take_log(), (Log{"Zone enter Ball", "Ball enter Zone"}));
}

struct GoneCase {
  const char* name;
  bool destroy_zone;  // otherwise the ball goes
  bool deactivate;    // otherwise destroyed
  Log expected;       // what is heard after the removal
};

class TriggerGoneTest : public TriggerTest, public ::testing::WithParamInterface<GoneCase> {};

const GoneCase kGoneCases[] = {
    {"BallDestroyed", false, false, {"Zone exit Ball"}},
    {"ZoneDestroyed", true, false, {"Ball exit Zone"}},
    {"BallDeactivated", false, true, {"Zone exit Ball"}},
    {"ZoneDeactivated", true, true, {"Ball exit Zone"}},
};

TEST_P(TriggerGoneTest, TheSideThatRemainsHearsExitAndTheOtherNothing) {
  const GoneCase& c = GetParam();
  put_ball(vec3(0));
  step(2);
  take_log();
  Entity& going = c.destroy_zone ? zone->entity() : *ball;
  if (c.deactivate) going.set_active(false);
  else game.destroy(going);
  step();
  EXPECT_EQ(take_log(), c.expected);
  step(3);
  EXPECT_TRUE(take_log().empty());
  if (c.deactivate) {
    going.set_active(true);
    step();
    EXPECT_EQ(take_log(), (Log{"Zone enter Ball", "Ball enter Zone"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Removal, TriggerGoneTest, ::testing::ValuesIn(kGoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Destroys the other side's object as soon as it enters.
class DestroyOnEnter : public engine::Component {
 public:
  void on_trigger_enter(engine::Collider& other) override { engine().destroy(other.entity()); }
};

TEST_F(TriggerTest, AnObjectDestroyedByAnEnterHookHearsNothingMore) {
  zone->entity().add<DestroyOnEnter>();
  put_ball(vec3(0));
  step();
  // The zone's recorder heard the enter; the ball was destroyed before its turn came.
  EXPECT_EQ(take_log(), (Log{"Zone enter Ball", "Zone exit Ball"}));
  EXPECT_EQ(game.find("Ball"), nullptr);
  step(2);
  EXPECT_TRUE(take_log().empty());
}

// Switches the other side's object off as soon as it enters.
class DeactivateOnEnter : public engine::Component {
 public:
  void on_trigger_enter(engine::Collider& other) override { other.entity().set_active(false); }
};

TEST_F(TriggerTest, NoEnterArrivesAfterTheExitOfAColliderTakenOutByAHook) {
  zone->entity().add<DeactivateOnEnter>();
  engine::BoxCollider& second = box("Zone2", vec3(0), vec3(2.0f));
  second.set_is_trigger(true);
  second.entity().add<ContactRecorder>(&log);
  put_ball(vec3(0));
  step();
  // Zone2's enter was still waiting when the ball went, so it hears neither enter nor exit.
  EXPECT_EQ(take_log(), (Log{"Zone enter Ball", "Zone exit Ball"}));
  step();
  EXPECT_TRUE(take_log().empty());
}

TEST_F(TriggerTest, DisabledReceiversHearNothing) {
  zone->entity().find<ContactRecorder>()->set_enabled(false);
  put_ball(vec3(0));
  step();
  EXPECT_EQ(take_log(), (Log{"Ball enter Zone"}));
}

TEST_F(TriggerTest, LayersThatDoNotCollideNeverMeet) {
  zone->entity().layer = 8;
  ball->layer = 9;
  physics.set_layer_collision(8, 9, false);
  EXPECT_FALSE(physics.layers_collide(9, 8));
  put_ball(vec3(0));
  step(2);
  EXPECT_TRUE(take_log().empty());
  physics.set_layer_collision(9, 8, true);
  step();
  EXPECT_EQ(take_log(), (Log{"Zone enter Ball", "Ball enter Zone"}));
}

TEST_F(TriggerTest, StaticCollidersDoNotTriggerEachOther) {
  box("Crate", vec3(0), vec3(1.0f)).entity().add<ContactRecorder>(&log);
  step(2);
  EXPECT_TRUE(take_log().empty());
}

TEST_F(TriggerTest, ACapsuleMoverWalkingInIsSeen) {
  Entity& player = object("Player", {-4, 0, 0});
  player.add<engine::CapsuleMover>(0.4f, 1.8f, vec3(0, 0.9f, 0));
  player.add<ContactRecorder>(&log);
  auto& controller = *player.find<engine::CapsuleMover>();
  for (int i = 0; i < 40 && log.empty(); ++i) {
    controller.move({0.1f, 0, 0});
    step();
  }
  EXPECT_EQ(take_log(), (Log{"Zone enter Player", "Player enter Zone"}));
  EXPECT_NEAR(player.transform().position().x, -1.3f, 0.11f);  // the capsule's side just crossed x = -1
}

TEST_F(TriggerTest, EveryStepOfAFrameReportsStay) {
  put_ball(vec3(0));
  step();
  take_log();
  game.clock().set_physics_step_seconds(kStep / 3);
  step();
  const Log stays = take_log();
  EXPECT_EQ(std::count(stays.begin(), stays.end(), "Zone stay Ball"), 3);
}

}  // namespace
}  // namespace physics_test
