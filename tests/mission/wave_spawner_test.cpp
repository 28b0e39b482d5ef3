// Kill waves: the army comes in on the frame after the kill count reaches its mark, and only once.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "mission/gameplay_controller.hpp"
#include "mission/wave_spawner.hpp"

#include <gtest/gtest.h>

namespace {

// Kills an enemy during its own update, after the wave spawner's update of the same frame.
class LateKiller : public engine::Component {
 public:
  void on_frame() override {
    if (kill_now) mission::GameplayController::Instance->OnEnemyKilled();
    // Cleared on every update, so setting the flag once yields exactly one kill.
    kill_now = false;
  }
  bool kill_now = false;
};

class WaveSpawnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = &engine.create_entity("GameplayController").add<mission::GameplayController>();
    // More than the six kills the longest test makes.
    controller->totalEnemies = 20;
    wave = &engine.create_entity("Wave").add<mission::WaveSpawner>();
    wave->afterKill = 3;
    for (const char* name : {"Soldier A", "Soldier B"}) {
      auto& soldier = engine.create_entity(name);
      // The soldiers start inactive, so that becoming active is the sign of the wave's arrival.
      soldier.set_active(false);
      wave->army.emplace_back(&soldier);
    }
    // Created after the wave so that its update runs later in the frame; this is what makes a kill
    // visible to the wave only on the next frame.
    killer = &engine.create_entity("Killer").add<LateKiller>();
    runner.step();
  }

  // True only if the whole army is active; one inactive soldier is enough for false.
  bool army_active() const {
    for (const auto& s : wave->army)
      if (!s->active()) return false;
    return true;
  }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine};
  mission::GameplayController* controller = nullptr;
  mission::WaveSpawner* wave = nullptr;
  LateKiller* killer = nullptr;
};

TEST_F(WaveSpawnerTest, AppearsTheFrameAfterTheThirdKillAndNeverAgain) {
  // The third kill brings the count to the mark after the wave has already looked, so even that
  // frame must end without the army.
  for (int kill = 1; kill <= 3; ++kill) {
    killer->kill_now = true;
    runner.step();
    EXPECT_FALSE(army_active()) << "in the frame of kill " << kill;
  }
  runner.step();
  EXPECT_TRUE(army_active());
  EXPECT_FALSE(wave->once);

  // Switched off by hand, so that a second arrival during kills 4 to 6 would show.
  for (const auto& s : wave->army) s->set_active(false);
  for (int kill = 4; kill <= 6; ++kill) {
    killer->kill_now = true;
    runner.step(2);
  }
  EXPECT_FALSE(wave->army.front()->active());
  EXPECT_FALSE(wave->army.back()->active());
}

TEST_F(WaveSpawnerTest, AMissingSoldierIsSkipped) {
  // Leaves an empty reference at the front of the army; the soldier behind it must still come.
  engine.destroy(*wave->army.front());
  runner.step();
  // These kills happen between frames, so the very next step already sees all three.
  for (int kill = 0; kill < 3; ++kill) controller->OnEnemyKilled();
  runner.step();
  EXPECT_TRUE(wave->army.back()->active());
}

TEST(WaveSpawner, WithoutAMissionControllerNothingComes) {
  engine::Engine engine;
  engine::HeadlessRunner runner(engine);
  auto& wave = engine.create_entity("Wave").add<mission::WaveSpawner>();
  auto& soldier = engine.create_entity("Soldier");
  soldier.set_active(false);
  wave.army.emplace_back(&soldier);
  runner.step(3);
  EXPECT_FALSE(soldier.active());
  // Still true: the wave hasn't been used up by frames without a controller.
  EXPECT_TRUE(wave.once);
}

}  // namespace
