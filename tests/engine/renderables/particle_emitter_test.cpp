/*
 * Checks how many particles an emitter makes, how long they live and where they go, by running
 * simulated time and comparing counts. The emitter starts by itself once added, so tests that need
 * a clean start stop it first, set its fields and then call play or emit. Alive and total counts
 * are separate: the total keeps counting particles that have since died.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/renderables/particle_emitter.hpp"

namespace {

using engine::ParticleEmitter;

struct ParticleFixture : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
  // Built from the engine above it and used by the emitter below it, so the order of these members
  // matters.
  engine::Entity& object = engine.create_entity("Smoke");
  ParticleEmitter& system = object.add<ParticleEmitter>();
};

struct EmissionCase {
  const char* name;
  float rate;
  float lifetime;
  int max_particles;
  double seconds;
  int expected_alive;
  long long expected_emitted;
};

class Emission : public ParticleFixture, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(Emission, FollowsTheRate) {
  const auto& c = GetParam();
  system.emission_rate = c.rate;
  system.start_lifetime = c.lifetime;
  system.max_particles = c.max_particles;
  runner.run_game_seconds(c.seconds);
  EXPECT_EQ(system.particle_count(), c.expected_alive);
  EXPECT_EQ(system.total_emitted(), c.expected_emitted);
}

// Where lifetimes of 5 s outlast the run, alive equals emitted: 30 a second for 2 s gives 60 and
// 60. The short-lived case emits 12 * 3 = 36 but keeps 12 * 0.49, about 6. At the cap the total
// also stops at 20, so particles that found no room are not counted.
INSTANTIATE_TEST_SUITE_P(
    Particles, Emission,
    ::testing::Values(EmissionCase{"TenASecondForOneSecond", 10.0f, 5.0f, 1000, 1.0, 10, 10},
                      EmissionCase{"ThirtyASecondForTwoSeconds", 30.0f, 5.0f, 1000, 2.0, 60, 60},
                      // Lives just under half a second at 12 a second: about 6 alive at any time.
                      EmissionCase{"ShortLivesReachASteadyCount", 12.0f, 0.49f, 1000, 3.0, 6, 36},
                      EmissionCase{"CappedByMaxParticles", 100.0f, 5.0f, 20, 1.0, 20, 20},
                      EmissionCase{"ZeroRateEmitsNothing", 0.0f, 5.0f, 1000, 1.0, 0, 0},
                      EmissionCase{"NegativeRateEmitsNothing", -5.0f, 5.0f, 1000, 1.0, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(ParticleFixture, PlaysByItselfWhenEnabledAndStopsEmittingOnStop) {
  EXPECT_TRUE(system.is_playing()) << "play_when_enabled";
  runner.run_game_seconds(1.0);
  const int alive = system.particle_count();
  system.stop();
  EXPECT_FALSE(system.is_playing());
  EXPECT_TRUE(system.is_alive()) << "particles live out their lifetime";
  runner.run_game_seconds(1.0);
  EXPECT_EQ(system.particle_count(), alive);
  // At the count before this the oldest particle was about 2 s old and still alive; now 5.1 s have
  // passed since the stop, longer than even the newest one lives.
  runner.run_game_seconds(4.1);
  EXPECT_EQ(system.particle_count(), 0);
  EXPECT_FALSE(system.is_alive());
}

TEST_F(ParticleFixture, AOneOffEffectEndsAfterItsDurationAndLastParticle) {
  // Playback began when the emitter was added, so it is ended and emptied before the one-off
  // settings go in.
  system.stop(true, ParticleEmitter::StopBehavior::StopEmittingAndClear);
  system.looping = false;
  system.duration = 0.5f;
  system.emission_rate = 0.0f;
  system.start_lifetime = 0.25f;
  system.bursts = {{0.0f, 30}};
  system.play();
  runner.step();
  EXPECT_EQ(system.particle_count(), 30);
  EXPECT_TRUE(system.is_emitting());
  runner.run_game_seconds(0.5);
  EXPECT_FALSE(system.is_emitting());
  EXPECT_FALSE(system.is_playing());
  EXPECT_EQ(system.total_emitted(), 30) << "the burst fires once";
}

TEST_F(ParticleFixture, LoopingBurstsFireEveryCycle) {
  system.emission_rate = 0.0f;
  system.duration = 1.0f;
  // With the rate at zero only bursts count: 5 particles * 2 bursts * 3 one-second cycles = 30.
  system.bursts = {{0.25f, 5, 2, 0.1f}};
  runner.run_game_seconds(3.0);
  EXPECT_EQ(system.total_emitted(), 30) << "two bursts of 5 in each of 3 cycles";
}

TEST_F(ParticleFixture, ChangingTheRateWhilePlayingIsFollowed) {
  // The fade-in of an effect: the rate climbs by 7 a second from 0.
  system.emission_rate = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    // The rate reaches 14 after 120 frames. Adding before the step makes the sum about 14.1, and
    // the tolerance of 1 also covers a fraction of a particle still due.
    system.emission_rate += 7.0f * (1.0f / 60.0f);
    runner.step();
  }
  // The integral of 7t over two seconds is 14.
  EXPECT_NEAR(static_cast<double>(system.total_emitted()), 14.0, 1.0);
}

TEST_F(ParticleFixture, PlayingWithChildrenStartsTheirSystemsToo) {
  auto& child = engine.create_entity("Sparks", &object).add<ParticleEmitter>();
  // Both are stopped first, so that the child can only be playing because its parent was told to.
  system.stop();
  child.stop();
  system.play();
  EXPECT_TRUE(child.is_playing());
  system.pause();
  EXPECT_TRUE(child.is_paused());
  const long long emitted = child.total_emitted();
  runner.step(30);
  EXPECT_EQ(child.total_emitted(), emitted) << "a paused system is still";
}

TEST_F(ParticleFixture, ParticlesLeaveAlongTheObjectsForward) {
  system.stop(true, ParticleEmitter::StopBehavior::StopEmittingAndClear);
  object.transform().set_position({0, 1, 0});
  object.transform().set_euler_angles({0, 90, 0});  // forward is +X
  system.start_speed = 2.0f;
  // emit works on a stopped system, and the particle still moves: 2 units a second for 0.5 s is 1
  // along +X, with the height of 1 unchanged.
  system.emit(1);
  runner.run_game_seconds(0.5);
  ASSERT_EQ(system.particle_count(), 1);
  EXPECT_NEAR(system.particles()[0].position.x, 1.0f, 0.05f);
  EXPECT_NEAR(system.particles()[0].position.y, 1.0f, 1e-4f);
}

TEST_F(ParticleFixture, NothingMovesWhileTheGameIsFrozen) {
  engine.clock().set_speed(0.0f);
  runner.step(60);
  EXPECT_EQ(system.total_emitted(), 0);
  // The next 60 frames are one real second and give 10, so the frozen second before is not made up
  // for.
  system.use_real_time = true;
  runner.step(60);
  EXPECT_EQ(system.total_emitted(), 10);
}

}  // namespace
