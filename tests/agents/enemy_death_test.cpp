// A soldier's death: once, whatever hits the body afterwards; the ragdoll falls, the kill reaches
// the mission once, the health bar empties, the behaviour stops, and the saved counters move once.
#include "agent_arena.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "agents/ragdoll.hpp"
#include "engine/animation/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/joint.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/ui_group.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Kills a soldier in a small yard and checks what his death sets off. The fixture puts in a
// mission controller that counts kill reports before passing them on to the real one, then a
// soldier with a health bar and a component that counts death messages. Tests hurt him through his
// torso hit box or with a "Damage" message. Much is checked straight after the blow, before any
// step, because death takes effect within the call; falling and removal are checked after running
// the arena.
class CountingController : public mission::GameplayController {
 public:
  void OnEnemyKilled() override {
    ++calls;
    GameplayController::OnEnemyKilled();
  }
  int calls = 0;
};

// Counts the death messages a soldier's object hears.
class MessageCounter : public engine::Component {
 public:
  MessageCounter() {
    // The payload is ignored; only the number of messages matters.
    on_message("PlayDeathAnimation", [this](const std::any&) { ++death_animation; });
    on_message("OnAIDeath", [this](const std::any&) { ++ai_death; });
  }
  int death_animation = 0;
  int ai_death = 0;
};

class EnemyDeath : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = &arena.engine.create_entity("GameplayController").add<CountingController>();
    controller->totalEnemies = 10;
    // The canvas is made before the soldier, whose settings ask for a health bar.
    kit::ensure_health_canvas(arena.engine);
    agents::SoldierSettings settings;
    settings.health_bar = true;
    // Spawned directly because Arena::add_soldier switches the health bar off.
    soldier = &arena.engine.spawn(agents::soldier_template(settings), glm::vec3(0.0f));
    counter = &soldier->add<MessageCounter>();
    arena.runner.step(2);
    torso = soldier->find_child("Model/UpperBody/Torso")->find<agents::EnemyHitBox>();
  }

  // Owns everything the pointers below refer to. The soldier's pointers are good only until his
  // body is removed, some ten game seconds after death.
  agents_test::Arena arena;
  CountingController* controller = nullptr;
  engine::Entity* soldier = nullptr;
  MessageCounter* counter = nullptr;
  agents::EnemyHitBox* torso = nullptr;
};

TEST_F(EnemyDeath, TheKillReachesTheMissionExactlyOnceEvenIfTheBodyIsHitAgain) {
  // The torso takes damage unmultiplied: four hits leave 100 - 88 = 12 health and the fifth kills.
  for (int i = 0; i < 5; ++i) torso->TakeHit(22.0f, glm::vec3(0, 1, -10), 1);
  EXPECT_EQ(controller->calls, 1);
  // The body is hit again by each route, hit box and message, and once more after ten steps, so
  // neither a repeat in the same frame nor a later one may count.
  torso->TakeHit(22.0f, glm::vec3(0, 1, -10), 1);
  soldier->notify("Damage", 50.0f);
  arena.runner.step(10);
  torso->TakeHit(22.0f, glm::vec3(0, 1, -10), 1);
  EXPECT_EQ(controller->calls, 1);
  EXPECT_EQ(controller->enemyKilled, 1);
  EXPECT_EQ(counter->death_animation, 1);
  EXPECT_EQ(counter->ai_death, 1);
  EXPECT_EQ(arena.engine.prefs().get_int("TempKills", 0), 1);
  EXPECT_EQ(arena.engine.prefs().get_int("EnemyKilled", 0), 1);
}

TEST_F(EnemyDeath, TheRagdollGoesDynamicAndFalls) {
  const auto* ragdoll = soldier->find<agents::Ragdoll>();
  ASSERT_EQ(ragdoll->Parts().size(), 6u);
  // While he lives the parts are kinematic, so physics does not move them.
  for (const auto& part : ragdoll->Parts()) EXPECT_TRUE(part->kinematic());
  const float head_height = soldier->find_child("Model/UpperBody/Head")->transform().position().y;

  soldier->notify("Damage", 150.0f);
  EXPECT_TRUE(ragdoll->IsRagdoll());
  // No step has run since the blow, so the parts must be released and their colliders enabled
  // within the damage call.
  for (const auto& part : ragdoll->Parts()) {
    EXPECT_FALSE(part->kinematic()) << part->entity().name;
    for (const auto* collider : part->entity().find_all<engine::Collider>()) EXPECT_TRUE(collider->enabled());
  }
  arena.runner.run_game_seconds(2.0);
  EXPECT_LT(soldier->find_child("Model/UpperBody/Head")->transform().position().y, head_height - 0.8f);
}

// A fallen body is a ragdoll with joints: head, arms and legs stay hung on the torso at their
// pivots, where loose blocks would scatter.
TEST_F(EnemyDeath, TheLimbsStayJointedToTheTorsoAsTheBodyFalls) {
  const engine::Transform& torso_at = soldier->find_child("Model/UpperBody/Torso")->transform();
  struct Limb {
    const engine::Entity* part;
    const engine::Joint* joint;
    glm::vec3 on_torso{0.0f};  // the pivot in the torso's space, as he falls
  };
  std::vector<Limb> limbs;
  for (const char* path : {"Model/UpperBody/Head", "Model/UpperBody/LeftArm", "Model/UpperBody/RightArm",
                           "Model/LeftLeg", "Model/RightLeg"}) {
    const engine::Entity* part = soldier->find_child(path);
    ASSERT_NE(part, nullptr) << path;
    const auto* joint = part->find<engine::Joint>();
    ASSERT_NE(joint, nullptr) << path;
    EXPECT_FALSE(joint->holds()) << path << ": a living figure is posed, not jointed";
    limbs.push_back({part, joint});
  }
  torso->TakeHit(150.0f, glm::vec3(0, 1, -10), 1);
  // Taken after the blow but before the first step: each joint's anchor goes from the limb's space
  // to the world and then into the torso's space, fixing where the pivot sits on the torso.
  for (Limb& l : limbs) l.on_torso = torso_at.inverse_transform_point(l.part->transform().transform_point(l.joint->anchor));
  float worst = 0.0f;
  for (int i = 0; i < 60; ++i) {
    arena.runner.step();
    for (const Limb& l : limbs) {
      EXPECT_TRUE(l.joint->holds()) << l.part->name;
      const glm::vec3 pivot = l.part->transform().transform_point(l.joint->anchor);
      // The stored spot moves with the torso and the anchor with the limb, so the distance between
      // them is how far the joint has come apart. The largest gap over all limbs and steps is
      // kept.
      worst = std::max(worst, glm::distance(pivot, torso_at.transform_point(l.on_torso)));
    }
  }
  EXPECT_LT(worst, 0.1f) << "a limb came away from the torso";
  // Without this a body that stayed upright would pass the joint check without testing it.
  EXPECT_LT(soldier->find_child("Model/UpperBody/Head")->transform().position().y, 1.0f) << "the body fell";
}

TEST_F(EnemyDeath, BehaviourStopsTheBarEmptiesAndTheBodyGoesLater) {
  auto* agent = soldier->find<agents::EnemyAgent>();
  auto* bar = soldier->find<kit::HealthBar>();
  ASSERT_NE(bar->canvasGroup.get(), nullptr);
  // Shown in full first, so the check after death sees the bar being emptied.
  bar->canvasGroup->alpha = 1.0f;

  soldier->notify("Damage", 150.0f);
  EXPECT_FALSE(agent->enabled());
  EXPECT_EQ(agent->State(), agents::AgentState::Dead);
  EXPECT_FALSE(soldier->find<engine::CapsuleMover>()->enabled());
  EXPECT_EQ(bar->canvasGroup->alpha, bar->alphaSettings.nullAlpha);
  EXPECT_TRUE(soldier->find<engine::Animator>()->is_in_state("Death"));

  // A raw pointer could not tell whether the body is gone. It must still lie there after 9 seconds
  // and be removed by 10.5.
  engine::WeakRef<engine::Entity> body = soldier;
  arena.runner.run_game_seconds(9.0);
  EXPECT_TRUE(body);
  arena.runner.run_game_seconds(1.5);
  EXPECT_FALSE(body);
}

TEST_F(EnemyDeath, DamageThatIsNoNumberIsIgnored) {
  const auto* health = soldier->find<agents::EnemyAgentHealth>();
  soldier->notify("Damage", std::string("lots"));
  // NaN fails every ordered comparison, so once subtracted it would leave a health that never
  // counts as zero or below, and a soldier who could not die.
  soldier->notify("Damage", std::nanf(""));
  // Subtracted as it stands, this would heal him to 120.
  soldier->notify("Damage", -20.0f);
  EXPECT_FLOAT_EQ(health->Health, 100.0f);
  EXPECT_FALSE(health->IsDead());
}

}  // namespace
