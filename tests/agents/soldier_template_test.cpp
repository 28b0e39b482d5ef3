// The soldier template: what the highlight, the fades, the health bar and the weapons rely on.
#include "agent_arena.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "engine/animation/animator.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "agents/enemy_mesh.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_canvas.hpp"

#include <gtest/gtest.h>

namespace {

TEST(SoldierTemplate, EveryPartIsDrawnWithTwoOutlinedMaterials) {
  agents_test::Arena arena;
  engine::Entity& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  const auto renderers = soldier.find_all_below<engine::Drawable>();
  ASSERT_EQ(renderers.size(), 7u);  // six body parts and the rifle
  for (const auto* r : renderers) {
    ASSERT_EQ(r->material_count(), 2u) << r->entity().name;
    for (const auto& m : r->assigned_materials()) {
      EXPECT_TRUE(m->has_property("_Outline")) << r->entity().name;
      EXPECT_TRUE(m->has_property("_OutlineColor")) << r->entity().name;
    }
  }
}

TEST(SoldierTemplate, TheMainMeshIsTheSkinnedTorso) {
  agents_test::Arena arena;
  engine::Entity& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  const auto* mesh = soldier.find<mission::EnemyMesh>();
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->MainMesh(), nullptr);
  EXPECT_EQ(mesh->MainMesh()->name, "Torso");
  const auto* skinned = mesh->MainMesh()->find<engine::SkinnedMeshView>();
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->bones.size(), 6u);
}

TEST(SoldierTemplate, TheAnimatorKnowsEveryStateTheSoldierPlays) {
  agents_test::Arena arena;
  auto& agent = arena.add_soldier(glm::vec3(0.0f), 0.0f);
  auto* animator = agent.entity().find<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  for (const char* state : {"Idle", "Walk", "Run", "Aim", "Fire", "Reload", "Crouch", "Death"})
    EXPECT_GE(animator->controller().state_index(0, state), 0) << state;
}

TEST(SoldierTemplate, SettingsReachTheComponents) {
  agents_test::Arena arena;
  mission::ensure_health_canvas(arena.engine);
  agents::SoldierSettings settings = agents::SoldierSettings::for_slot(12);
  settings.health = 140.0f;
  settings.head_multiplier = 3.0f;
  settings.corpse_seconds = 4.0f;
  engine::Entity& soldier = arena.engine.spawn(agents::soldier_template(settings), glm::vec3(0.0f));
  arena.runner.step();
  const auto* health = soldier.find<agents::EnemyAgentHealth>();
  EXPECT_FLOAT_EQ(health->Health, 140.0f);
  EXPECT_FLOAT_EQ(health->corpseSeconds, 4.0f);
  EXPECT_FLOAT_EQ(soldier.find_child("Model/UpperBody/Head")->find<agents::EnemyHitBox>()->damageMultiplyer,
                  3.0f);
  EXPECT_FLOAT_EQ(soldier.find<agents::EnemyAgent>()->settings.difficulty.reaction_time,
                  settings.difficulty.reaction_time);
  const auto* bar = soldier.find<mission::HealthBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsInert());
  EXPECT_FLOAT_EQ(bar->GetCurrentHealth(), 140.0f);
  EXPECT_EQ(soldier.layer, kit::kEnemyMoverLayer);
}

}  // namespace
