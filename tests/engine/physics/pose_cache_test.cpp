// The physics world's pose cache: after any change to a hierarchy it answers exactly what a fresh
// composition of the chain answers, to the bit, and it forgets objects that are gone.
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/detail/physics_world.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::physics_detail::Pose;
using engine::physics_detail::PoseCache;

// Checks that PoseCache gives the same poses as composing the parent chain afresh with
// physics_detail::pose_of, and that it drops entries no longer asked for. Poses are compared by
// their bytes, so rounding differences and the sign of a zero count as mismatches. Each test calls
// begin_pass before it asks for poses, and again after the hierarchy has changed, since that is
// where the cache starts a new round of checking.
bool same_bits(const Pose& a, const Pose& b) {
  return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
         std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0 &&
         std::memcmp(&a.scale, &b.scale, sizeof a.scale) == 0;
}

// root -> arm -> hand, root -> leg; a loose object beside them.
struct Rig {
  // Must stay the first member: the references below are initialised in order of declaration, from
  // this engine and with parents before their children.
  engine::Engine engine;
  Entity& root = engine.create_entity("Root");
  Entity& arm = engine.create_entity("Arm", &root);
  Entity& hand = engine.create_entity("Hand", &arm);
  Entity& leg = engine.create_entity("Leg", &root);
  Entity& loose = engine.create_entity("Loose");

  Rig() {
    root.transform().local_position = {1.0f, 2.0f, 3.0f};
    root.transform().local_rotation = glm::angleAxis(0.7f, glm::vec3(0, 1, 0));
    arm.transform().local_position = {0.3f, 1.4f, 0.1f};
    arm.transform().local_rotation = glm::angleAxis(-0.4f, glm::vec3(1, 0, 0));
    // Uneven scale under a turned parent makes the order of composition matter, so a shortcut in
    // the cache would change the hand's bits.
    arm.transform().local_scale = {1.0f, 2.0f, 1.0f};
    hand.transform().local_position = {0.0f, 0.5f, 0.2f};
    leg.transform().local_position = {-0.2f, -0.9f, 0.0f};
  }
  std::vector<Entity*> all() { return {&root, &arm, &hand, &leg, &loose}; }
};

struct Change {
  const char* name;
  std::function<void(Rig&)> apply;
};

// googletest finds this overload by the type's namespace and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

// Nothing checks that reused entries are still right. ZeroChangesSign turns 0.0 into -0.0, which
// == calls equal although the bits differ, so a cache that detects changes with == would answer
// with the old pose.
const Change kChanges[] = {
    {"Nothing", [](Rig&) {}},
    {"RootMoves", [](Rig& r) { r.root.transform().local_position.x += 0.25f; }},
    {"MiddleTurns", [](Rig& r) { r.arm.transform().local_rotation = glm::angleAxis(0.9f, glm::vec3(0, 0, 1)); }},
    {"LeafScales", [](Rig& r) { r.hand.transform().local_scale = {3.0f, 1.0f, 0.5f}; }},
    {"LeafMovesToAnotherParent", [](Rig& r) { r.hand.set_parent(&r.leg, false); }},
    {"LeafLeavesItsParent", [](Rig& r) { r.hand.set_parent(nullptr, false); }},
    {"LooseJoinsTheRig", [](Rig& r) { r.loose.set_parent(&r.hand, false); }},
    {"ZeroChangesSign", [](Rig& r) { r.leg.transform().local_position.z = -0.0f; }},
};

class PoseCacheChange : public ::testing::TestWithParam<Change> {};

TEST_P(PoseCacheChange, AnswersWhatAFreshCompositionAnswers) {
  Rig rig;
  PoseCache cache;
  cache.begin_pass();
  // Fills the cache before the change; without this pass there would be no old entries that could
  // be wrongly reused.
  for (Entity* o : rig.all()) ASSERT_TRUE(same_bits(cache.pose_of(*o), engine::physics_detail::pose_of(*o))) << o->name;
  GetParam().apply(rig);
  cache.begin_pass();
  for (Entity* o : rig.all())
    EXPECT_TRUE(same_bits(cache.pose_of(*o), engine::physics_detail::pose_of(*o))) << o->name << " after the change";
}

INSTANTIATE_TEST_SUITE_P(Changes, PoseCacheChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PoseCache, AChainDeeperThanThePhysicsWalksIsComposedAsThePhysicsComposesIt) {
  engine::Engine engine;
  Entity* top = &engine.create_entity("Link0");
  Entity* o = top;
  // Each link adds its own offset, so a walk that stopped at a different link would give a
  // different sum. Only agreement with pose_of is asked for, not any particular position.
  for (int i = 1; i < 80; ++i) {
    o = &engine.create_entity("Link" + std::to_string(i), o);
    o->transform().local_position = {0.01f * static_cast<float>(i), 0.5f, 0.0f};
  }
  PoseCache cache;
  cache.begin_pass();
  EXPECT_TRUE(same_bits(cache.pose_of(*o), engine::physics_detail::pose_of(*o)));
}

TEST(PoseCache, ForgetsObjectsThatNoPassReaches) {
  Rig rig;
  PoseCache cache;
  std::vector<Entity*> crowd;
  for (int i = 0; i < 200; ++i) crowd.push_back(&rig.engine.create_entity("Crate", &rig.leg));
  cache.begin_pass();
  for (Entity* o : crowd) cache.pose_of(*o);
  // Taken while the pass has just asked for all 200 crates, as the size to shrink from.
  const std::size_t with_crowd = cache.size();
  // Later passes reach only the hand (the crate objects are gone from the world).
  for (int pass = 0; pass < 3; ++pass) {
    cache.begin_pass();
    // Asking for the hand needs only its own chain, so the entries of the crates go unused in
    // these passes.
    cache.pose_of(rig.hand);
  }
  EXPECT_LT(cache.size(), with_crowd / 4);
}

}  // namespace
