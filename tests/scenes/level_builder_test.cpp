// A level built into the engine: an inactive root with tagged solids, spawn objects for every
// slot, physics and navigation that agree once the level is shown.
#include "scenes/level_builder.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/renderables/light.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "scenes/level_environment.hpp"
#include "scenes/level_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace scenes {
namespace {

// Builds real level files into an engine and compares the objects with the layout they came from.
// The fixture's build() loads a layout, keeps it for the comparisons and hands it to the builder,
// which returns a hidden root with its environment and spawn objects. Structure can be checked
// while the root is hidden, but rays, colliders and the agents' mesh need it set active, and the
// tests step the runner before querying physics. The last tests walk a capsule along the
// navigation path and try names that must build nothing.
class LevelBuilderTest : public ::testing::Test {
 protected:
  // The runner and the physics clock get the same 0.02, which is also the time per frame the
  // walking test calculates with.
  LevelBuilderTest() : physics(engine::Physics::of(game)), runner(game, 1, 0.02f) {
    game.clock().set_physics_step_seconds(0.02f);
  }

  // Each call replaces the kept layout, so comparisons always refer to the level built last. Hooks
  // may be left out.
  BuiltLevel build(const char* name, const LevelBuildHooks& hooks = {}) {
    layout = std::make_shared<const core::LevelLayout>(load_level_layout(level_file(name)));
    return build_level(game, layout, hooks);
  }

  engine::Engine game;
  // Refers to a subsystem of the engine above, so the engine has to be declared first.
  engine::Physics& physics;
  engine::HeadlessRunner runner;
  std::shared_ptr<const core::LevelLayout> layout;
};

bool is_surface_tag(const std::string& tag) { return core::surface_tag_from_name(tag).has_value(); }

TEST_F(LevelBuilderTest, BuildsAnInactiveRootOfTaggedSolids) {
  const BuiltLevel built = build("env1");
  ASSERT_NE(built.root, nullptr);
  EXPECT_EQ(built.root->name, "env1");
  EXPECT_FALSE(built.root->active());
  EXPECT_EQ(built.root->find<LevelEnvironment>(), built.environment);
  EXPECT_EQ(built.environment->look().sun_pitch, layout->look.sun_pitch);

  engine::Entity* geometry = built.root->find_child("Geometry");
  ASSERT_NE(geometry, nullptr);
  ASSERT_EQ(geometry->children().size(), layout->geometry.size());
  // Children are matched to pieces by index, so the builder has to keep the order of the layout.
  for (std::size_t i = 0; i < layout->geometry.size(); ++i) {
    const core::LevelPiece& piece = layout->geometry[i];
    engine::Entity* obj = geometry->children()[i];
    EXPECT_EQ(obj->name, piece.name);
    EXPECT_EQ(obj->tag, core::surface_tag_name(piece.surface)) << piece.name;
    // The root is still inactive, so the search has to include inactive objects or it would find
    // nothing.
    const auto colliders = obj->find_all_below<engine::Collider>(true);
    const auto renderers = obj->find_all_below<engine::MeshView>(true);
    ASSERT_FALSE(colliders.empty()) << piece.name;
    EXPECT_EQ(renderers.size(), colliders.size()) << piece.name;
    for (auto* c : colliders) EXPECT_TRUE(is_surface_tag(c->entity().tag)) << piece.name;
    if (piece.shape == core::PieceShape::Stairs) {
      // A flight becomes several step objects under one parent, while the piece keeps a single
      // entry in the layout.
      EXPECT_GT(obj->children().size(), 1u) << piece.name;
    }
  }
  // Lamps light the dusk: a point light for every lamp, and the sun.
  const auto lights = built.root->find_all_below<engine::Light>(true);
  const auto lamps = std::count_if(layout->props.begin(), layout->props.end(), [](const core::LevelProp& p) {
    return p.type == core::PropType::Lamp || p.type == core::PropType::Light;
  });
  // Both prop types counted above carry a light; the extra one is the sun.
  EXPECT_EQ(static_cast<long>(lights.size()), lamps + 1);
}

TEST_F(LevelBuilderTest, MakesSpawnObjectsForEverySlotOfTheLevel) {
  int starts = 0, soldiers = 0, waves = 0;
  LevelBuildHooks hooks;
  hooks.on_player_start = [&](engine::Entity&, const core::SlotSpawns&) { ++starts; };
  hooks.on_soldier = [&](engine::Entity&, const core::SoldierSpawn&, const core::SlotSpawns&, const core::EnemyWave*) { ++soldiers; };
  hooks.on_wave = [&](engine::Entity&, const core::EnemyWave&, const core::SlotSpawns&) { ++waves; };
  const BuiltLevel built = build("env2", hooks);
  ASSERT_NE(built.root, nullptr);

  int expected_soldiers = 0, expected_waves = 0;
  // Walks the campaign's slots rather than the layout's, so slots this level does not serve are
  // checked too: they must have no spawn objects.
  for (const auto& row : core::kCampaignSlots) {
    // The slot number is used directly as the index, so the result needs an entry for every
    // campaign slot.
    const SlotObjects& objects = built.slots[static_cast<std::size_t>(row.slot)];
    const core::SlotSpawns* slot = layout->find_slot(row.slot);
    if (!slot) {
      EXPECT_EQ(objects.player_spawn, nullptr) << "slot " << row.slot;
      EXPECT_EQ(objects.enemy_spawn, nullptr) << "slot " << row.slot;
      continue;
    }
    expected_soldiers += slot->soldier_count();
    expected_waves += static_cast<int>(slot->waves.size());
    ASSERT_NE(objects.player_spawn, nullptr);
    EXPECT_EQ(objects.player_spawn->name, player_spawn_name(row.slot));
    EXPECT_FALSE(objects.player_spawn->active());
    EXPECT_NEAR(glm::distance(objects.player_spawn->transform().position(), slot->player.position), 0.0f, 1e-4f);
    // Angles that differ by whole turns are equal: 350 against a yaw of -10 gives 360, whose
    // remainder is 0.
    EXPECT_NEAR(std::remainder(objects.player_spawn->transform().euler_angles().y - slot->player.yaw, 360.0f), 0.0f, 0.05f);
    ASSERT_NE(objects.enemy_spawn, nullptr);
    EXPECT_FALSE(objects.enemy_spawn->active());
    ASSERT_EQ(objects.soldiers.size(), slot->soldiers.size());
    // The soldiers placed at the start must be enough to reach the kill target without counting
    // any wave.
    EXPECT_GE(static_cast<int>(objects.soldiers.size()), row.kill_target);
    for (std::size_t k = 0; k < objects.soldiers.size(); ++k) {
      const core::SoldierSpawn& s = slot->soldiers[k];
      engine::Entity* o = objects.soldiers[k];
      EXPECT_EQ(o->parent(), objects.enemy_spawn);
      // A patrolling soldier gets a Route with one child per point. The others get a single
      // KeyPoint, so their key_point must hold a value before it is dereferenced here.
      if (s.patrols()) {
        engine::Entity* route = o->find_child("Route");
        ASSERT_NE(route, nullptr);
        ASSERT_EQ(route->children().size(), s.patrol_route.size());
        EXPECT_NEAR(glm::distance(route->children().back()->transform().position(), s.patrol_route.back()), 0.0f, 1e-4f);
      } else {
        ASSERT_NE(o->find_child("KeyPoint"), nullptr);
        EXPECT_NEAR(glm::distance(o->find_child("KeyPoint")->transform().position(), *s.key_point), 0.0f, 1e-4f);
      }
    }
    ASSERT_EQ(objects.waves.size(), slot->waves.size());
    for (std::size_t w = 0; w < objects.waves.size(); ++w) {
      // Each wave is inactive in its own right, so showing the level does not release it.
      EXPECT_FALSE(objects.waves[w]->active());
      EXPECT_EQ(objects.waves[w]->children().size(), slot->waves[w].soldiers.size());
    }
  }
  EXPECT_EQ(starts, static_cast<int>(layout->slots.size()));
  EXPECT_EQ(soldiers, expected_soldiers);
  EXPECT_EQ(waves, expected_waves);
}

TEST_F(LevelBuilderTest, AShownLevelStandsInPhysicsAndLendsItsMeshToTheAgents) {
  const BuiltLevel built = build("env1");
  ASSERT_NE(built.root, nullptr);
  EXPECT_EQ(physics.collider_count(), 0);  // nothing takes part while hidden
  built.root->set_active(true);
  runner.step();
  // There are more colliders than pieces because a flight of stairs brings one for each step.
  EXPECT_GT(physics.collider_count(), static_cast<int>(layout->geometry.size()));

  // Straight down onto the first slot's start: the yard's concrete.
  const glm::vec3 start = layout->slots.front().player.position;
  // Starts 3 above the spawn point and reaches 7 below it, so a floor slightly off in height is
  // still hit and then measured.
  const auto hit = physics.cast_ray(start + glm::vec3(0.0f, 3.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, start.y, 0.05f);
  EXPECT_EQ(hit->object->tag, "Concrete");
  // Aim rays pass the invisible boundary walls; people do not.
  const glm::vec3 above(0.0f, 14.0f, layout->boundary.max.y - 6.0f);
  EXPECT_FALSE(physics.cast_ray(above, {0.0f, 0.0f, 1.0f}, 20.0f));
  // Only the layer mask differs from the cast before: the default one leaves the boundary out.
  const auto wall = physics.cast_ray(above, {0.0f, 0.0f, 1.0f}, 20.0f, engine::kAllLayers);
  ASSERT_TRUE(wall);
  EXPECT_EQ(wall->object->parent()->name, "Boundary");

  const auto* holder = game.subsystem<agents::AgentNavMesh>();
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->mesh(), nullptr);
  EXPECT_EQ(holder->mesh(), built.environment->navigation().get());
  built.root->set_active(false);
  // Hiding the level withdraws the mesh at once, with no step in between, so agents cannot keep
  // using it.
  EXPECT_EQ(holder->mesh(), nullptr);
}

// A restarted mission builds its level again; the mesh of the same layout is not built twice.
TEST_F(LevelBuilderTest, ARebuiltLevelReusesItsMesh) {
  const BuiltLevel first = build("env2");
  const BuiltLevel second = build("env2");
  ASSERT_NE(first.environment, nullptr);
  ASSERT_NE(second.environment, nullptr);
  const auto mesh = first.environment->navigation();
  ASSERT_TRUE(mesh);
  // Compares pointers, so an equal but separately built mesh would fail.
  EXPECT_EQ(second.environment->navigation(), mesh);
}

// The capsule mover follows the mesh's path up the warehouse stairs onto the catwalk: colliders
// and navigation describe the same place.
TEST_F(LevelBuilderTest, ACapsuleWalksTheMeshPathUpTheStairs) {
  const BuiltLevel built = build("env1");
  ASSERT_NE(built.root, nullptr);
  built.root->set_active(true);
  runner.step();
  const auto nav = built.environment->navigation();
  ASSERT_TRUE(nav);
  const glm::vec3 from(-58.0f, 0.05f, -19.0f), to(-64.9f, 4.2f, -10.0f);
  const auto path = nav->find_path(from, to);
  ASSERT_TRUE(path);

  engine::Entity& walker = game.create_entity("Walker");
  // The transform sits at the capsule's centre, 0.9 above its feet at a height of 1.8; the other
  // 0.05 starts it slightly clear of the floor.
  walker.transform().set_position(from + glm::vec3(0.0f, 0.95f, 0.0f));
  auto& body = walker.add<engine::CapsuleMover>(0.35f, 1.8f);
  runner.step();
  // Corner 0 is the starting point itself, so walking begins towards corner 1.
  std::size_t next = 1;
  float fall = 0.0f;
  // At most 2400 frames, or 48 seconds of 0.02 each, so a stuck capsule ends in a failed check
  // instead of an endless loop.
  for (int frame = 0; frame < 60 * 40 && next < path->size(); ++frame) {
    const glm::vec3 feet = walker.transform().position() - glm::vec3(0.0f, 0.9f, 0.0f);
    glm::vec3 to_corner = (*path)[next] - feet;
    to_corner.y = 0.0f;
    // Height is ignored when reaching a corner. Moving on within 0.3 also keeps normalize away
    // from a vector of zero length.
    if (glm::length(to_corner) < 0.3f) {
      ++next;
      continue;
    }
    // Falling speed grows by about 0.196 per airborne frame and returns to zero on the ground, so
    // it does not build up along the stairs.
    fall = body.is_grounded() ? 0.0f : fall - 9.81f * 0.02f;
    // A walking speed of 4.5 gives 0.09 per frame. The constant 0.01 downwards presses the capsule
    // onto the floor even when it is not falling.
    body.move(glm::normalize(to_corner) * 4.5f * 0.02f + glm::vec3(0.0f, fall * 0.02f - 0.01f, 0.0f));
    runner.step();
  }
  const glm::vec3 feet = walker.transform().position() - glm::vec3(0.0f, 0.9f, 0.0f);
  EXPECT_EQ(next, path->size());
  // Measured in all three dimensions, so arriving beneath the catwalk would fail although the loop
  // ignores height.
  EXPECT_LT(glm::distance(feet, to), 0.6f);
}

TEST_F(LevelBuilderTest, ALevelThatCannotBeLoadedBuildsNothing) {
  engine::log::Capture log;
  EXPECT_EQ(build_level(game, "no_such_level").root, nullptr);
  EXPECT_TRUE(log.contains("no_such_level.json: /: the file cannot be read"));
  EXPECT_EQ(build_level(game, "../env1").root, nullptr);
  EXPECT_TRUE(log.contains("'../env1' is not a level name"));
  // Neither failure may leave anything behind, not even an empty root.
  EXPECT_EQ(game.entity_count(), 0u);
}

}  // namespace
}  // namespace scenes
