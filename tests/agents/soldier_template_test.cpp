// The soldier template: what the highlight, the fades, the health bar and the weapons rely on.
#include "agent_arena.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_hit_box.hpp"
#include "agents/shot_flash.hpp"
#include "engine/animation/animator.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "agents/enemy_mesh.hpp"
#include "kit/health_bar.hpp"
#include "kit/health_bar_canvas.hpp"

#include <gtest/gtest.h>

namespace {

// Spawns soldiers and inspects the entity tree that comes out: children by path, the drawables and
// materials on them, and the values held by their components. Each test builds its own arena, so
// no state passes between them. Where the settings matter, the test hands soldier_template its own
// SoldierSettings and spawns the result; elsewhere the arena's add_soldier does. Paths given to
// find_child start below the soldier's root, so moving or renaming a body part in the template
// breaks the tests that name it.
TEST(SoldierTemplate, EveryPieceIsDrawnWithTwoOutlinedMaterials) {
  agents_test::Arena arena;
  engine::Entity& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  const auto renderers = soldier.find_all_below<engine::Drawable>();
  // Strictly more than seven means at least eight: the six body parts and the rifle make seven, so
  // some gear must be drawn too. It also keeps the loop below from passing on an empty list.
  ASSERT_GT(renderers.size(), 7u);  // six body parts, the rifle and the gear on them
  for (const auto* r : renderers) {
    ASSERT_EQ(r->material_count(), 2u) << r->entity().name;
    for (const auto& m : r->assigned_materials()) {
      EXPECT_TRUE(m->has_property("_Outline")) << r->entity().name;
      EXPECT_TRUE(m->has_property("_OutlineColor")) << r->entity().name;
    }
  }
}

// What makes the figure read as a soldier: each piece is drawn, on the part that carries it.
TEST(SoldierTemplate, HeWearsHelmetVisorVestBootsAndHoldsARifle) {
  agents_test::Arena arena;
  engine::Entity& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  // The rifle hangs from UpperBody beside Head and Torso, not below either, while each boot
  // belongs to its own leg. A piece drawn under the wrong parent fails here as surely as a missing
  // one.
  for (const char* path : {"Model/UpperBody/Head/Helmet", "Model/UpperBody/Head/Visor", "Model/UpperBody/Torso/Vest",
                           "Model/UpperBody/Torso/Belt", "Model/LeftLeg/Boot", "Model/RightLeg/Boot",
                           "Model/UpperBody/Rifle", "Model/UpperBody/Rifle/Barrel"}) {
    // A missing piece ends the test at the assert, since the line after it dereferences the
    // pointer.
    const engine::Entity* piece = soldier.find_child(path);
    ASSERT_NE(piece, nullptr) << path;
    EXPECT_NE(piece->find<engine::Drawable>(), nullptr) << path;
  }
  // The end of the path comes from the constant the agent code exports, so a changed name is
  // followed here, but the literal part before it is not. The std::string is what lets + join the
  // two.
  const engine::Entity* muzzle = soldier.find_child(std::string("Model/UpperBody/Rifle/") + agents::EnemyAgent::kMuzzleName);
  ASSERT_NE(muzzle, nullptr);
  const engine::Entity* flash = soldier.find_child(std::string("Model/UpperBody/Rifle/") + agents::kMuzzleFlashName);
  ASSERT_NE(flash, nullptr);
  EXPECT_NE(flash->find<engine::ParticleEmitter>(), nullptr) << "the muzzle flash";
  // The rifle is held before the chest, ahead of the torso, in both hands.
  const glm::vec3 torso = soldier.find_child("Model/UpperBody/Torso")->transform().position();
  // Comparing z alone works because the soldier is spawned at heading 0, which faces +z. At
  // another heading part of the offset would move into x.
  EXPECT_GT(muzzle->transform().position().z, torso.z + 0.5f);
}

// The jacket is his side's colour: navy at the harbour, sand in the desert; neither is the
// ground's colour, and the body is never the highlight's red.
TEST(SoldierTemplate, TheUniformIsTheLevelsSide) {
  const agents::SoldierUniform harbour = agents::SoldierUniform::of_environment("env1");
  const agents::SoldierUniform desert = agents::SoldierUniform::of_environment("env2");
  // Gaps between channels are checked instead of exact colours, so a shade may be retuned while
  // its hue stays: a jacket with red 0.1 needs blue above 0.3.
  EXPECT_GT(harbour.jacket.b, harbour.jacket.r + 0.2f) << "navy";
  EXPECT_GT(desert.jacket.r, desert.jacket.b + 0.3f) << "sand";
  EXPECT_GT(desert.trousers.g, desert.trousers.b + 0.15f) << "olive";
  agents_test::Arena arena;
  agents::SoldierSettings settings;
  settings.uniform = desert;
  engine::Entity& soldier = arena.engine.spawn(agents::soldier_template(settings), glm::vec3(0.0f));
  const auto* torso = soldier.find_child("Model/UpperBody/Torso")->find<engine::Drawable>();
  // An exact match, so the template must hand the colour on unaltered to the first of the two
  // materials.
  EXPECT_EQ(torso->assigned_materials().front()->color(), desert.jacket);
  const auto* leg = soldier.find_child("Model/LeftLeg")->find<engine::Drawable>();
  EXPECT_EQ(leg->assigned_materials().front()->color(), desert.trousers);
}

TEST(SoldierTemplate, TheMainMeshIsTheSkinnedTorso) {
  agents_test::Arena arena;
  engine::Entity& soldier = arena.add_soldier(glm::vec3(0.0f), 0.0f).entity();
  const auto* mesh = soldier.find<agents::EnemyMesh>();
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
  // Index 0 is a valid state, so only a negative result counts as missing. EXPECT lets the loop go
  // on and name each state that is absent.
  for (const char* state : {"Idle", "Walk", "Run", "Aim", "Fire", "Reload", "Crouch", "Death"})
    EXPECT_GE(animator->controller().state_index(0, state), 0) << state;
}

TEST(SoldierTemplate, SettingsReachTheComponents) {
  agents_test::Arena arena;
  // The canvas is made before the soldier is spawned, and a frame is run before the bar is asked
  // whether it is inert.
  kit::ensure_health_canvas(arena.engine);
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
  const auto* bar = soldier.find<kit::HealthBar>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsInert());
  // The bar must show the same 140 that EnemyAgentHealth holds, so both components have to take
  // their figure from the one setting.
  EXPECT_FLOAT_EQ(bar->GetCurrentHealth(), 140.0f);
  EXPECT_EQ(soldier.layer, kit::kEnemyMoverLayer);
}

}  // namespace
