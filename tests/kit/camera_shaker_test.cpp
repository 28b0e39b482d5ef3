// The camera shaker: a shake per shot, full for three quarters of its time, and the camera back
// at rest exactly when it ends.
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "kit/kv_camera_shaker.hpp"
#include "kit/kv_event_hub.hpp"

#include <gtest/gtest.h>

namespace {

struct Rig {
  Rig() : runner(engine, 3) {
    engine::Entity& head = engine.create_entity("Head");
    camera = &engine.create_entity("Camera", &head);
    camera->transform().local_position = {0.0f, 1.65f, 0.0f};
    shaker = &camera->add<kit::kv_CameraShaker>();
  }
  void shot() { kit::kv_EventHub::of(engine).LocalShake.raise(0.03f, 0.25f, 0.03f, false); }
  glm::vec3 position() const { return camera->transform().local_position; }

  engine::Engine engine;
  engine::HeadlessRunner runner;
  engine::Entity* camera = nullptr;
  kit::kv_CameraShaker* shaker = nullptr;
};

// Two shots 0.1 s apart: the second restarts the shake, and the camera is at rest 0.25 s later.
TEST(CameraShaker, ASecondShotRestartsTheShakeAndTheCameraReturnsExactly) {
  Rig rig;
  rig.runner.step();
  const glm::vec3 rest = rig.position();
  const glm::quat rest_rotation = rig.camera->transform().local_rotation;
  rig.shot();
  rig.runner.run_game_seconds(0.1);
  EXPECT_NE(rig.position(), rest);
  rig.shot();
  rig.runner.run_game_seconds(0.2);
  EXPECT_TRUE(rig.shaker->shaking()) << "the first shake alone would have ended";
  rig.runner.run_game_seconds(0.07);
  EXPECT_FALSE(rig.shaker->shaking());
  EXPECT_EQ(rig.position(), rest);
  EXPECT_EQ(rig.camera->transform().local_rotation, rest_rotation);
}

TEST(CameraShaker, AHipShotMovesTheCameraByAtMostNineCentimetres) {
  Rig rig;
  rig.runner.step();
  const glm::vec3 rest = rig.position();
  rig.shot();
  float largest = 0.0f;
  for (int frame = 0; frame < 14; ++frame) {
    rig.runner.step();
    largest = std::max(largest, glm::distance(rig.position(), rest));
  }
  EXPECT_GT(largest, 0.0f);
  EXPECT_LE(largest, 0.09f + 1e-5f);
}

// The last quarter fades to nothing: the offsets shrink toward rest.
TEST(CameraShaker, TheLastQuarterFadesOut) {
  Rig rig;
  rig.runner.step();
  const glm::vec3 rest = rig.position();
  kit::kv_EventHub::of(rig.engine).LocalShake.raise(0.3f, 4.0f, 0.25f, false);
  rig.runner.run_game_seconds(2.5);
  float middle = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    rig.runner.step();
    middle = std::max(middle, glm::distance(rig.position(), rest));
  }
  rig.runner.run_game_seconds(3.95 - rig.engine.clock().game_seconds() + 1.0 / 60.0);
  EXPECT_LT(glm::distance(rig.position(), rest), middle * 0.5f);
}

TEST(CameraShaker, TheControllerMayMoveTheCameraWhileItShakes) {
  Rig rig;
  rig.runner.step();
  rig.shot();
  rig.runner.step(3);
  // A crouch lowers the eye mid-shake; the shake must not pull it back up.
  rig.camera->transform().local_position.y = 1.0f;
  rig.runner.run_game_seconds(0.4);
  EXPECT_FLOAT_EQ(rig.position().y, 1.0f);
}

}  // namespace
