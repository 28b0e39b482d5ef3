// The player object as the spawner and the mission receive it.
#include "engine/audio/listener.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "kit/kv_camera_shaker.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/kv_player_sync.hpp"
#include "mission/player_builder.hpp"
#include "mission/gameplay_controller.hpp"
#include "kit/health_bar.hpp"
#include "weapons/kv_gun_manager.hpp"

#include <gtest/gtest.h>

namespace {

// Checks what build_player and the spawner template put together: components, layers, camera,
// guns, health display and the link to the mission controller. The rig test and the mission test
// read the result straight after the build, so those parts must be in place before a frame runs.
// The gun and template tests step the engine first and look at the running player.
TEST(PlayerBuilder, BuildsTheRigAtItsSpawnPoint) {
  engine::Engine engine;
  engine::Entity& player = mission::build_player(engine, {3, 1, -2}, 90.0f);
  EXPECT_EQ(player.name, "Player");
  EXPECT_EQ(player.tag, "Player");
  EXPECT_EQ(player.layer, kit::kPlayerLayer);
  EXPECT_EQ(player.transform().position(), glm::vec3(3, 1, -2));
  EXPECT_NEAR(player.transform().euler_angles().y, 90.0f, 1e-3f);

  auto* capsule = player.find<engine::CapsuleMover>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_FLOAT_EQ(capsule->radius(), 0.35f);
  EXPECT_FLOAT_EQ(capsule->height(), 1.8f);
  EXPECT_NE(player.find<kit::kv_PlayerController>(), nullptr);
  EXPECT_NE(player.find<kit::kv_PlayerDamage>(), nullptr);
  EXPECT_NE(player.find_below<kit::kv_PlayerSync>(true), nullptr);
  ASSERT_NE(player.find<kit::HealthBar>(), nullptr);
  EXPECT_FLOAT_EQ(player.find<kit::HealthBar>()->GetCurrentHealth(), 100.0f);

  engine::Camera* camera = engine::Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->entity().is_child_of(player));
  EXPECT_EQ(camera->entity().layer, kit::kPlayerLayer);
  EXPECT_FLOAT_EQ(camera->field_of_view(), 65.0f);
  EXPECT_NE(camera->entity().find<engine::Listener>(), nullptr);
  EXPECT_NE(camera->entity().find<kit::kv_CameraShaker>(), nullptr);
  // The spawn height of 1 plus an eye height of 1.65 puts the camera at 2.65 in world space.
  EXPECT_NEAR(camera->transform().position().y, 1.0f + 1.65f, 1e-4f);

  // The test creates no canvas itself, so building the player has to provide one in an otherwise
  // empty engine.
  ASSERT_NE(engine.find_tagged("HealthCanvas"), nullptr) << "the player's display needs the canvas";
  EXPECT_NE(engine.find_tagged("HealthCanvas")->find_child("PlayerHealth"), nullptr);
}

TEST(PlayerBuilder, ThePlayerCarriesTheGunRigUnderItsCamera) {
  engine::Engine engine;
  engine::Entity& player = mission::build_player(engine, {0, 0, 0}, 0.0f);
  engine::HeadlessRunner runner(engine);
  // Frames run before the guns are looked up, so the list is read from a started rig.
  runner.step(2);
  engine::Camera* camera = engine::Camera::main(engine);
  ASSERT_NE(camera, nullptr);
  auto* manager = camera->entity().find_below<weapons::kv_GunManager>(true);
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->AllGuns.empty());
  EXPECT_TRUE(manager->entity().is_child_of(player));
  // Exact counts, because finding one component would not reveal a second one added when the gun
  // rig joins the camera.
  EXPECT_EQ(camera->entity().find_all<kit::kv_CameraShaker>().size(), 1u);
  EXPECT_EQ(player.find_all_below<kit::kv_PlayerSync>(true).size(), 1u);
}

TEST(PlayerBuilder, TheMissionIsHandedThePlayer) {
  engine::Engine engine;
  // The controller exists before the player is built, and the link is expected without a step, so
  // build_player must hand the player over during the call.
  auto& mission = engine.create_entity("GameplayController").add<mission::GameplayController>();
  engine::Entity& player = mission::build_player(engine, {0, 0, 0}, 0.0f);
  EXPECT_EQ(mission.player.get(), &player);
}

TEST(PlayerBuilder, TheSpawnerTemplateMakesTheSamePlayer) {
  engine::Engine engine;
  // This goes through the engine's spawn path instead of calling build_player, so the template has
  // to carry the whole hierarchy, including the camera under the head.
  engine::Entity& copy = engine.spawn(mission::player_template(), {1, 0, 1});
  EXPECT_EQ(copy.tag, "Player");
  EXPECT_NE(copy.find_child("Head/MainCamera"), nullptr);
  engine::HeadlessRunner runner(engine);
  runner.step(3);
  // After three frames the health bar must be working, not merely present on the copy.
  EXPECT_FALSE(copy.find<kit::HealthBar>()->IsInert());
}

}  // namespace
