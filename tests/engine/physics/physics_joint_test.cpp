// Joints: two parts hung together stay together at the pivot while they fall and tumble, swing
// no further than the joint's cone, hold again after a body is rebuilt (kinematic and back), and
// let go when a part goes.
#include "engine/physics/joint.hpp"
#include "engine/physics/physics_fixture.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace physics_test {
namespace {

using engine::Body;
using engine::Entity;
using engine::Joint;
using glm::vec3;

class JointTest : public PhysicsTest {
 public:
  // A torso with a limb hanging from its bottom edge, both dynamic, the limb's pivot at its top.
  struct Pair {
    Body* torso;
    Body* limb;
    Joint* joint;
  };
  Pair pair(const vec3& at, bool jointed, float swing = 30.0f) {
    Entity& t = object("Torso", at);
    t.add<engine::BoxCollider>(vec3(0.4f, 0.6f, 0.3f));
    Body& torso = t.add<Body>(20.0f);
    Entity& l = object("Limb", at + vec3(0.0f, -0.62f, 0.0f));
    l.add<engine::BoxCollider>(vec3(0.15f, 0.6f, 0.15f));
    Body& limb = l.add<Body>(5.0f);
    Joint* joint = nullptr;
    if (jointed) {
      joint = &l.add<Joint>(torso, vec3(0.0f, 0.31f, 0.0f));
      joint->swing_limit = swing;
      joint->twist_limit = 10.0f;
    }
    return {&torso, &limb, joint};
  }
  // Where the limb's pivot is in the world, and where the torso's matching point is.
  static float pivot_gap(const Pair& p) {
    const vec3 on_limb = p.limb->entity().transform().transform_point(vec3(0.0f, 0.31f, 0.0f));
    const vec3 on_torso = p.torso->entity().transform().transform_point(vec3(0.0f, -0.31f, 0.0f));
    return glm::distance(on_limb, on_torso);
  }
  static float bend_degrees(const Pair& p) {
    const vec3 a = p.torso->entity().transform().up(), b = p.limb->entity().transform().up();
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
  }
};

TEST_F(JointTest, JointedPartsStayTogetherWhereLooseOnesFallApart) {
  floor();
  const Pair jointed = pair({-2.0f, 3.0f, 0.0f}, true);
  const Pair loose = pair({2.0f, 3.0f, 0.0f}, false);
  step();
  EXPECT_TRUE(jointed.joint->holds());
  // A kick sideways at the limb's foot, as a shot would give it.
  for (const Pair* p : {&jointed, &loose})
    p->limb->add_force_at_position(vec3(0.0f, 0.0f, 20.0f), p->limb->entity().transform().position() - vec3(0.0f, 0.3f, 0.0f),
                                   engine::ForceMode::Impulse);
  float worst_gap = 0.0f, worst_bend = 0.0f;
  for (int i = 0; i < 150; ++i) {
    step();
    worst_gap = std::max(worst_gap, pivot_gap(jointed));
    // In the air, before the floor pushes the parts about.
    if (i < 25) worst_bend = std::max(worst_bend, bend_degrees(jointed));
  }
  EXPECT_LT(worst_gap, 0.08f) << "the pivot holds";
  EXPECT_LT(worst_bend, 30.0f + 30.0f) << "the kick swings the limb about as far as its cone (the limit gives a little)";
  EXPECT_LT(bend_degrees(jointed), 30.0f + 8.0f) << "at rest the limb is within its cone";
  EXPECT_GT(pivot_gap(loose), 0.2f) << "without a joint the limb comes away";
}

TEST_F(JointTest, AJointHoldsOnlyWhileBothPartsAreDynamicAndAgainAfterARebuild) {
  floor();
  const Pair p = pair({0.0f, 3.0f, 0.0f}, true);
  p.torso->set_kinematic(true);
  p.limb->set_kinematic(true);
  step();
  EXPECT_FALSE(p.joint->holds()) << "a living figure's parts are placed, not jointed";
  p.torso->set_kinematic(false);
  p.limb->set_kinematic(false);
  for (int i = 0; i < 100; ++i) step();
  EXPECT_TRUE(p.joint->holds());
  EXPECT_LT(pivot_gap(p), 0.08f);
  // A new collider rebuilds the torso's body; the joint is made again against the new one.
  p.torso->entity().add<engine::SphereCollider>(0.1f);
  for (int i = 0; i < 50; ++i) step();
  EXPECT_TRUE(p.joint->holds());
  EXPECT_LT(pivot_gap(p), 0.08f);
}

TEST_F(JointTest, APartThatGoesTakesItsJointWithIt) {
  floor();
  const Pair p = pair({0.0f, 3.0f, 0.0f}, true);
  step();
  ASSERT_TRUE(p.joint->holds());
  game.destroy(p.torso->entity());
  for (int i = 0; i < 60; ++i) step();
  EXPECT_FALSE(p.joint->holds());
  EXPECT_LT(p.limb->entity().transform().position().y, 1.0f) << "the limb falls on by itself";
}

}  // namespace
}  // namespace physics_test
