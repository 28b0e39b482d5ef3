// The soldier template: what the highlight, the fades, the health bar and the weapons rely on.
#include "agent_arena.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "engine/animation/animator.hpp"
#include "engine/renderables/skinned_mesh_renderer.hpp"
#include "mission/enemy_mesh.hpp"
#include "mission/health_bar.hpp"
#include "mission/health_bar_canvas.hpp"

#include <gtest/gtest.h>

namespace {

// These tests spawn a soldier and look up his parts by component type, object name or child path,
// so renaming a part or moving it in the hierarchy breaks them. The first three take the arena's
// default soldier and inspect him without stepping. The last one sets values of its own,
// instantiates the prefab directly and steps once before reading them back from the components.
TEST(SoldierPrefab, EveryPartIsDrawnWithTwoOutlinedMaterials) {
  agents_test::Arena arena;
  engine::GameObject& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).game_object();
  const auto renderers = soldier.get_components_in_children<engine::Renderer>();
  ASSERT_EQ(renderers.size(), 7u);  // six body parts and the rifle
  for (const auto* r : renderers) {
    ASSERT_EQ(r->material_count(), 2u) << r->game_object().name;
    // Both material slots are checked, since one without the outline properties would leave part
    // of the soldier out of the highlight.
    for (const auto& m : r->shared_materials()) {
      EXPECT_TRUE(m->has_property("_Outline")) << r->game_object().name;
      EXPECT_TRUE(m->has_property("_OutlineColor")) << r->game_object().name;
    }
  }
}

TEST(SoldierPrefab, TheMainMeshIsTheSkinnedTorso) {
  agents_test::Arena arena;
  engine::GameObject& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).game_object();
  const auto* mesh = soldier.get_component<mission::EnemyMesh>();
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->MainMesh(), nullptr);
  EXPECT_EQ(mesh->MainMesh()->name, "Torso");
  const auto* skinned = mesh->MainMesh()->get_component<engine::SkinnedMeshRenderer>();
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(skinned->bones.size(), 6u);
}

TEST(SoldierPrefab, TheAnimatorKnowsEveryStateTheSoldierPlays) {
  agents_test::Arena arena;
  auto& agent = arena.add_soldier(glm::vec3(0.0f), 0.0f);
  auto* animator = agent.game_object().get_component<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  // A state's index in layer 0 is zero or more when the controller has it, so a misspelt or
  // dropped state fails here under its own name.
  for (const char* state : {"Idle", "Walk", "Run", "Aim", "Fire", "Reload", "Crouch", "Death"})
    EXPECT_GE(animator->controller().state_index(0, state), 0) << state;
}

TEST(SoldierPrefab, SettingsReachTheComponents) {
  agents_test::Arena arena;
  // The canvas has to exist before the soldier comes to life; the check further down that his bar
  // is not inert relies on it.
  mission::ensure_health_canvas(arena.engine);
  agents::SoldierSettings settings = agents::SoldierSettings::for_slot(12);
  settings.health = 140.0f;
  settings.head_multiplier = 3.0f;
  settings.corpse_seconds = 4.0f;
  engine::GameObject& soldier = arena.engine.instantiate(agents::soldier_prefab(settings), glm::vec3(0.0f));
  arena.runner.step();
  const auto* health = soldier.get_component<agents::EnemyAgentHealth>();
  EXPECT_FLOAT_EQ(health->Health, 140.0f);
  EXPECT_FLOAT_EQ(health->corpseSeconds, 4.0f);
  // The head multiplier is read from the head's own hit box, which shows that the setting travels
  // down to a child and not just to the root.
  EXPECT_FLOAT_EQ(soldier.find_child("Model/UpperBody/Head")->get_component<agents::EnemyHitBox>()->damageMultiplyer,
                  3.0f);
  EXPECT_FLOAT_EQ(soldier.get_component<agents::EnemyAgent>()->settings.difficulty.reaction_time,
                  settings.difficulty.reaction_time);
  const auto* bar = soldier.get_component<mission::HealthBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsInert());
  // The bar must start from the changed health of 140, not from a default.
  EXPECT_FLOAT_EQ(bar->GetCurrentHealth(), 140.0f);
  EXPECT_EQ(soldier.layer, kit::kEnemyMoverLayer);
}

}  // namespace
