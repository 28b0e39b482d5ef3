// The creature pod: something on the sensor layer staying inside opens it (again at most every
// 8 seconds); leaving closes it (again at most every 5 seconds); other layers do nothing.
#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "mission/zombie_trigger.hpp"

#include <gtest/gtest.h>

namespace {

class PodScene : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& pod = engine.create_entity("Pod");
    animator = &pod.add<engine::Animator>();
    auto& sensor = engine.create_entity("PodSensor");
    sensor.transform().set_position(glm::vec3(0.0f, 1.0f, 0.0f));
    sensor.add<engine::BoxCollider>(glm::vec3(4.0f, 2.0f, 4.0f)).set_is_trigger(true);
    trigger = &sensor.add<mission::ZombieTrigger>();
    trigger->podAnimator = animator;
    creature = &make_walker("Creature", mission::ZombieTrigger::kSensorLayer);
    runner.step();
  }

  engine::CapsuleMover& make_walker(const char* name, int layer) {
    auto& walker = engine.create_entity(name);
    walker.layer = layer;
    walker.transform().set_position(glm::vec3(0.0f, 0.0f, -8.0f));
    return walker.add<engine::CapsuleMover>(0.3f, 1.6f, glm::vec3(0.0f, 0.8f, 0.0f));
  }

  void walk_to(engine::CapsuleMover& walker, float z) {
    walker.entity().transform().set_position(glm::vec3(0.0f, 0.0f, z));
  }

  bool state() const { return animator->get_bool("state"); }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine};
  engine::Animator* animator = nullptr;
  mission::ZombieTrigger* trigger = nullptr;
  engine::CapsuleMover* creature = nullptr;
};

TEST_F(PodScene, StayingOpensLeavingClosesEachWithItsRearmTime) {
  walk_to(*creature, 0.0f);
  runner.step(3);
  EXPECT_TRUE(state());
  EXPECT_FALSE(trigger->stay);

  walk_to(*creature, -8.0f);
  runner.step(3);
  EXPECT_FALSE(state());
  EXPECT_FALSE(trigger->exit);

  // Back inside within 8 seconds: the pod stays shut.
  walk_to(*creature, 0.0f);
  runner.run_game_seconds(4.0);
  EXPECT_FALSE(state());
  // Eight seconds after it opened, the stay opens it again while the creature is still inside.
  runner.run_game_seconds(4.5);
  EXPECT_TRUE(state());

  // Out again more than 5 seconds after the last exit: it closes at once.
  walk_to(*creature, -8.0f);
  runner.step(3);
  EXPECT_FALSE(state());
}

TEST_F(PodScene, OtherLayersDoNothing) {
  auto& soldier = make_walker("Soldier", 0);
  walk_to(soldier, 0.0f);
  runner.step(5);
  walk_to(soldier, -8.0f);
  runner.step(5);
  EXPECT_FALSE(animator->has_parameter("state"));
  EXPECT_TRUE(trigger->stay);
  EXPECT_TRUE(trigger->exit);
}

TEST_F(PodScene, WithoutAnAnimatorItSaysSoOnce) {
  trigger->podAnimator.reset();
  engine::log::Capture log;
  walk_to(*creature, 0.0f);
  runner.step(3);
  walk_to(*creature, -8.0f);
  runner.step(3);
  int errors = 0;
  for (const auto& line : log.lines()) errors += line.find("no pod animator") != std::string::npos ? 1 : 0;
  EXPECT_EQ(errors, 1);
}

}  // namespace
