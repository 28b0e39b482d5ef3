// A soldier's death: once, whatever hits the body afterwards; the ragdoll falls, the kill reaches
// the mission once, the health bar empties, the behaviour stops, and the saved counters move once.
#include "agent_arena.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "agents/ragdoll.hpp"
#include "engine/animation/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/body.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/ui_group.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_canvas.hpp"

#include <gtest/gtest.h>

namespace {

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
    mission::ensure_health_canvas(arena.engine);
    agents::SoldierSettings settings;
    settings.health_bar = true;
    soldier = &arena.engine.spawn(agents::soldier_template(settings), glm::vec3(0.0f));
    counter = &soldier->add<MessageCounter>();
    arena.runner.step(2);
    torso = soldier->find_child("Model/UpperBody/Torso")->find<agents::EnemyHitBox>();
  }

  agents_test::Arena arena;
  CountingController* controller = nullptr;
  engine::Entity* soldier = nullptr;
  MessageCounter* counter = nullptr;
  agents::EnemyHitBox* torso = nullptr;
};

TEST_F(EnemyDeath, TheKillReachesTheMissionExactlyOnceEvenIfTheBodyIsHitAgain) {
  for (int i = 0; i < 5; ++i) torso->TakeHit(22.0f, glm::vec3(0, 1, -10), 1);
  EXPECT_EQ(controller->calls, 1);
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
  for (const auto& part : ragdoll->Parts()) EXPECT_TRUE(part->kinematic());
  const float head_height = soldier->find_child("Model/UpperBody/Head")->transform().position().y;

  soldier->notify("Damage", 150.0f);
  EXPECT_TRUE(ragdoll->IsRagdoll());
  for (const auto& part : ragdoll->Parts()) {
    EXPECT_FALSE(part->kinematic()) << part->entity().name;
    for (const auto* collider : part->entity().find_all<engine::Collider>()) EXPECT_TRUE(collider->enabled());
  }
  arena.runner.run_game_seconds(2.0);
  EXPECT_LT(soldier->find_child("Model/UpperBody/Head")->transform().position().y, head_height - 0.8f);
}

TEST_F(EnemyDeath, BehaviourStopsTheBarEmptiesAndTheBodyGoesLater) {
  auto* agent = soldier->find<agents::EnemyAgent>();
  auto* bar = soldier->find<mission::HealthBar>();
  ASSERT_NE(bar->canvasGroup.get(), nullptr);
  bar->canvasGroup->alpha = 1.0f;

  soldier->notify("Damage", 150.0f);
  EXPECT_FALSE(agent->enabled());
  EXPECT_EQ(agent->State(), agents::AgentState::Dead);
  EXPECT_FALSE(soldier->find<engine::CapsuleMover>()->enabled());
  EXPECT_EQ(bar->canvasGroup->alpha, bar->alphaSettings.nullAlpha);
  EXPECT_TRUE(soldier->find<engine::Animator>()->is_in_state("Death"));

  engine::WeakRef<engine::Entity> body = soldier;
  arena.runner.run_game_seconds(9.0);
  EXPECT_TRUE(body);
  arena.runner.run_game_seconds(1.5);
  EXPECT_FALSE(body);
}

TEST_F(EnemyDeath, DamageThatIsNoNumberIsIgnored) {
  const auto* health = soldier->find<agents::EnemyAgentHealth>();
  soldier->notify("Damage", std::string("lots"));
  soldier->notify("Damage", std::nanf(""));
  soldier->notify("Damage", -20.0f);
  EXPECT_FLOAT_EQ(health->Health, 100.0f);
  EXPECT_FALSE(health->IsDead());
}

}  // namespace
