// Rigid bodies: falling, bouncing and settling on static geometry, collision reports, forces,
// drag, kinematic and teleported bodies, and fast bodies against thin walls.
#include "engine/physics/physics_fixture.hpp"

#include <cmath>

namespace physics_test {
namespace {

using engine::ForceMode;
using engine::Entity;
using engine::Body;
using glm::vec3;
using Log = std::vector<std::string>;

class BodyTest : public PhysicsTest {
 public:
  // Every ball carries a recorder that writes to the fixture's log, so a test can check contacts
  // from the ball's side without setting one up.
  Body& ball(const vec3& position, float radius, float bounciness) {
    Entity& o = object("Ball", position);
    auto& body = o.add<Body>();
    o.add<engine::SphereCollider>(radius).set_bounciness(bounciness);
    o.add<ContactRecorder>(&log);
    return body;
  }
};

TEST_F(BodyTest, ADroppedBallBouncesLowerEachTimeAndComesToRest) {
  box("Block", {0, -0.5f, 0}, {4, 1, 4}).entity().add<ContactRecorder>(&log);
  Body& body = ball({0, 3, 0}, 0.25f, 0.6f);
  Entity& o = body.entity();
  // Heights of the tops between bounces.
  std::vector<float> peaks;
  // A top is the step where upward velocity turns to zero or below. Starting from zero keeps the
  // first fall from counting as a peak, and a ball at rest, with no upward speed, adds none. The
  // recorded height is that of the first step past the top, so it can lie slightly below the true
  // one.
  float last_vy = 0.0f;
  for (int i = 0; i < 400; ++i) {
    step();
    const float vy = body.velocity().y;
    if (last_vy > 0.0f && vy <= 0.0f) peaks.push_back(o.transform().position().y);
    last_vy = vy;
  }
  ASSERT_GE(peaks.size(), 2u);
  EXPECT_LT(peaks[0], 3.0f);
  // The centre drops 2.75 m, from 3 to 0.25, before the ball touches. An ideal bounce would bring
  // it back to 0.25 + 0.36 * 2.75 = 1.24; the factor 0.8 lowers the bound to about 1.04.
  EXPECT_GT(peaks[0], 0.25f + 0.6f * 0.6f * 2.75f * 0.8f);  // restitution² of the drop height, roughly
  EXPECT_LT(peaks[1], peaks[0]);
  EXPECT_NEAR(o.transform().position().y, 0.25f, 0.02f);
  EXPECT_LT(glm::length(body.velocity()), 0.05f);

  // The first contact is reported to both sides with the point and the normals facing each.
  auto* ball_log = o.find<ContactRecorder>();
  auto* block_log = game.find("Block")->find<ContactRecorder>();
  ASSERT_FALSE(ball_log->collisions.empty());
  ASSERT_FALSE(block_log->collisions.empty());
  const engine::Collision& hit = ball_log->collisions.front();
  EXPECT_EQ(hit.entity->name, "Block");
  // The block has a collider but no Body, so the ball's report names the entity and leaves the
  // body null. The block's own report, checked below, does carry the ball's body.
  EXPECT_EQ(hit.body, nullptr);
  EXPECT_NEAR(hit.point.x, 0.0f, 0.01f);
  EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  // Free fall over 2.75 m gives about 7.35 m/s. Gravity adds about 0.2 m/s a step, so the
  // tolerance covers roughly two steps of difference in when the speed is sampled.
  EXPECT_NEAR(glm::length(hit.relative_velocity), std::sqrt(2.0f * 9.81f * 2.75f), 0.4f);
  EXPECT_GT(hit.relative_velocity.y, 0.0f);  // the block comes up at the ball
  const engine::Collision& seen_by_block = block_log->collisions.front();
  EXPECT_EQ(seen_by_block.entity, &o);
  EXPECT_EQ(seen_by_block.body, &body);
  EXPECT_NEAR(seen_by_block.normal.y, -1.0f, 1e-3f);
  // One report per touch: each bounce is a new touch, resting is not.
  EXPECT_EQ(ball_log->collisions.size(), block_log->collisions.size());
  EXPECT_GE(ball_log->collisions.size(), 2u);
  // A bounce that leaves the block ends in a peak before the next touch, so only the last touch
  // may lack one.
  EXPECT_LE(ball_log->collisions.size(), peaks.size() + 1);
}

TEST_F(BodyTest, WithoutBouncinessTheBallStaysDown) {
  box("Block", {0, -0.5f, 0}, {4, 1, 4});
  Body& body = ball({0, 2, 0}, 0.25f, 0.0f);
  float highest_after_contact = 0.0f;
  bool touched = false;
  for (int i = 0; i < 150; ++i) {
    step();
    touched = touched || !body.entity().find<ContactRecorder>()->collisions.empty();
    // Heights count only once a contact has been reported; otherwise the 2 m start would be the
    // maximum. The resting centre is at 0.25, which leaves 0.05 m below the limit for any rebound.
    if (touched) highest_after_contact = std::max(highest_after_contact, body.entity().transform().position().y);
  }
  EXPECT_TRUE(touched);
  EXPECT_LT(highest_after_contact, 0.3f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expected_dv;  // for 10 units along x on a 2 kg body over one 0.02 s step
};

class ForceTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

// Force and Impulse are divided by the 2 kg mass, Acceleration and VelocityChange are not; Force
// and Acceleration are also scaled by the step. The expected changes are 0.1, 0.2, 5 and 10 m/s.
const ForceCase kForces[] = {
    {"Force", ForceMode::Force, 10.0f / 2.0f * kStep},
    {"Acceleration", ForceMode::Acceleration, 10.0f * kStep},
    {"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
    {"VelocityChange", ForceMode::VelocityChange, 10.0f},
};

TEST_P(ForceTest, ChangesVelocityByTheMode) {
  Entity& o = object("Crate", {0, 10, 0});
  auto& body = o.add<Body>(2.0f);
  o.add<engine::BoxCollider>();
  body.set_use_gravity(false);
  body.set_angular_drag(0.0f);
  body.add_force({10, 0, 0}, GetParam().mode);
  step();
  EXPECT_NEAR(body.velocity().x, GetParam().expected_dv, 1e-4f);
  EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f);
  step();  // forces last one step; impulses were spent at once
  EXPECT_NEAR(body.velocity().x, GetParam().expected_dv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceTest, ::testing::ValuesIn(kForces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, AnOffCentrePushAlsoTurnsTheBody) {
  Entity& o = object("Crate", {0, 10, 0});
  auto& body = o.add<Body>();
  o.add<engine::BoxCollider>();
  body.set_use_gravity(false);
  // The arm from the centre is +x and the push is +z, so the torque x cross z points along -y.
  // Both velocities are read without a step, because an impulse acts at once.
  body.add_force_at_position({0, 0, 1}, {1, 10, 0}, ForceMode::Impulse);
  EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
  EXPECT_LT(body.angular_velocity().y, -0.1f);  // pushed +z at +x turns it clockwise seen from above
}

TEST_F(BodyTest, DragSlowsTheBodyExponentially) {
  Entity& o = object("Puck", {0, 10, 0});
  auto& body = o.add<Body>();
  o.add<engine::SphereCollider>(0.2f);
  body.set_use_gravity(false);
  body.set_drag(0.5f);
  body.set_velocity({4, 0, 0});
  step(50);
  // Fifty steps make one second, so the speed should be about 2.426. Damping applied step by step
  // as a factor of 0.99 would give 2.420, which the tolerance admits.
  EXPECT_NEAR(body.velocity().x, 4.0f * std::exp(-0.5f), 0.02f);
  EXPECT_NEAR(o.transform().position().y, 10.0f, 1e-5f);
}

TEST_F(BodyTest, KinematicBodiesFollowTheirTransformAndIgnoreGravity) {
  Entity& o = object("Lift", {0, 1, 0});
  auto& body = o.add<Body>();
  o.add<engine::BoxCollider>();
  body.set_kinematic(true);
  step(10);
  EXPECT_EQ(o.transform().position(), vec3(0, 1, 0));
  o.transform().local_position = {0, 1.1f, 0};
  step();
  // A move of 0.1 m in one 0.02 s step gives 5 m/s.
  EXPECT_NEAR(body.velocity().y, 0.1f / kStep, 1e-3f);  // derived from the move
  EXPECT_NEAR(body.position().y, 1.1f, 1e-6f);
  // The transform is left alone from here on, so any change in height would have to come from the
  // force.
  body.add_force({0, 100, 0});
  step();
  EXPECT_NEAR(o.transform().position().y, 1.1f, 1e-6f);
}

TEST_F(BodyTest, AKinematicBodyPushesADynamicOne) {
  floor();
  Entity& pusher = object("Pusher", {-2, 0.5f, 0});
  pusher.add<Body>().set_kinematic(true);
  pusher.add<engine::BoxCollider>();
  Entity& crate = object("Crate", {0, 0.5f, 0});
  crate.add<Body>();
  crate.add<engine::BoxCollider>();
  // The pusher covers 3 m at 0.05 m a step. With 1 m boxes the gap closes after 20 steps, and the
  // crate must then stay about 1 m ahead, centre to centre; 0.95 allows a little overlap.
  for (int i = 0; i < 60; ++i) {
    pusher.transform().local_position.x += 0.05f;
    step();
  }
  EXPECT_GT(crate.transform().position().x, 0.9f);
  EXPECT_GE(crate.transform().position().x - pusher.transform().position().x, 0.95f);
}

TEST_F(BodyTest, SettingTheTransformTeleportsAndKeepsVelocity) {
  Entity& o = object("Ball", {0, 10, 0});
  auto& body = o.add<Body>();
  o.add<engine::SphereCollider>(0.5f);
  body.set_use_gravity(false);
  body.set_velocity({1, 0, 0});
  step(5);
  // Unlike a kinematic body, a dynamic one must not turn this jump into velocity: nearly 100 m in
  // one step would come to about 5000 m/s. It keeps 1 m/s and so ends the step at 100.02.
  o.transform().local_position = {100, 10, 0};
  step();
  EXPECT_NEAR(o.transform().position().x, 100.0f + kStep, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 1.0f, 1e-5f);
  // The ray comes down at the new place, which shows that queries see the moved collider too.
  EXPECT_TRUE(physics.cast_ray({100, 20, 0}, {0, -1, 0}));
}

TEST_F(BodyTest, AFastSmallBodyDoesNotPassThroughAThinWall) {
  box("Wall", {0, 0, 10}, {4, 4, 0.1f}).entity().add<ContactRecorder>(&log);
  Entity& o = object("Grenade", {0, 0, 0});
  auto& body = o.add<Body>(0.4f);
  o.add<engine::SphereCollider>(0.05f);
  body.set_use_gravity(false);
  body.set_velocity({0, 0, 100});  // 2 m a step against a 0.1 m wall
  step(20);
  // Unhindered, the body would be at z = 40 after 20 steps. Only the wall has a recorder, so the
  // log entry checked next is the wall's report of the hit.
  EXPECT_LT(o.transform().position().z, 10.0f);
  EXPECT_FALSE(log.empty());
}

// Destroys its own object on the first solid contact, as a contact grenade does.
class DestroySelfOnContact : public engine::Component {
 public:
  void on_contact(const engine::Collision&) override {
    ++contacts;
    engine().destroy(entity());
  }
  int contacts = 0;
};

TEST_F(BodyTest, ABodyDestroyedByItsContactHookGoesQuietly) {
  floor();
  // The near face is at x = 0.1 and the ball reaches x = 0.15, so they overlap from the start. The
  // recorder gives the other side of that contact a hook to run as well.
  box("Side", {0.6f, 0.5f, 0}, vec3(1.0f)).entity().add<ContactRecorder>(&log);
  Entity& o = object("Grenade", {0.0f, 0.3f, 0});
  o.add<Body>();
  o.add<engine::SphereCollider>(0.15f);  // lands on the floor while touching the side box
  auto& hook = o.add<DestroySelfOnContact>();
  // The hook goes with its object, so the loop watches a weak reference, and the checks after it
  // look the object up by name instead of using the old references.
  const engine::WeakRef<DestroySelfOnContact> ref(&hook);
  for (int i = 0; i < 30 && ref; ++i) step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(game.find("Grenade"), nullptr);
  EXPECT_EQ(physics.body_count(), 0);
}

TEST_F(BodyTest, CollidersAddedLaterJoinTheBody) {
  Entity& o = object("Crate", {0, 10, 0});
  auto& body = o.add<Body>();
  body.set_use_gravity(false);
  EXPECT_EQ(physics.collider_count(), 0);
  auto& first = o.add<engine::BoxCollider>();
  auto& second = o.add<engine::SphereCollider>(0.5f, vec3(0, 1, 0));
  auto& zone = o.add<engine::SphereCollider>(2.0f);
  zone.set_is_trigger(true);
  EXPECT_EQ(physics.body_count(), 1);
  EXPECT_EQ(physics.collider_count(), 3);
  EXPECT_EQ(first.attached_body(), &body);
  EXPECT_EQ(zone.attached_body(), &body);
  // Set before the collider is disabled, so that the rebuild has a motion to lose.
  body.set_velocity({0, 0, 1});
  second.set_enabled(false);
  EXPECT_EQ(physics.collider_count(), 2);
  step();
  EXPECT_NEAR(body.velocity().z, 1.0f, 1e-5f);  // a rebuilt body keeps its motion
  body.set_enabled(false);
  EXPECT_EQ(physics.body_count(), 0);
  // The box and the trigger zone remain; the second sphere was already disabled.
  EXPECT_EQ(physics.collider_count(), 2);  // they stay as plain colliders
  EXPECT_EQ(first.attached_body(), nullptr);
}

}  // namespace
}  // namespace physics_test
