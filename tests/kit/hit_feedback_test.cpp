// What makes shots and blasts felt, and tidies after them: the shake of a camera at any rest pose,
// the stress of a blast by distance, particle and sound faders, the kill camera's card, air drops.
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/transform.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_audio_fader.hpp"
#include "kit/kv_camera_shaker.hpp"
#include "kit/kv_drop_caller.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_kill_cam_ui.hpp"
#include "kit/kv_particle_fader.hpp"
#include "kit/kv_shake_receiver.hpp"
#include "weapons/trauma_inducer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test builds its own engine and drives it headlessly, by frames or by game seconds, then
// reads component fields, transforms or entity liveness. Effects are started through the event
// hub, through a direct call on a component or by switching an entity on, and the stepping between
// start and check is what lets them advance. The engine is declared before the runner because the
// runner is constructed from it, and so it is also destroyed last. Tests that expect an entity to
// vanish keep its id, since references into it are no use afterwards.
struct World {
  World() : runner(engine, 9) {}
  engine::Engine engine;
  engine::HeadlessRunner runner;
};

// A camera resting rolled and turned: the shake is an offset from that pose, and the camera
// comes back to it exactly, also when a second shot restarts the shake.
TEST(HitFeedback, AShakeRestartsAndReturnsExactlyToARestPoseThatIsNotZero) {
  World w;
  engine::Entity& camera = w.engine.create_entity("Camera");
  camera.transform().local_position = {0.4f, 1.65f, -0.2f};
  camera.transform().local_rotation = engine::Transform::euler_to_quat({5.0f, 30.0f, 20.0f});
  auto& shaker = camera.add<kit::kv_CameraShaker>();
  w.runner.step();
  const glm::vec3 rest = camera.transform().local_position;
  const glm::quat rest_rotation = camera.transform().local_rotation;
  // The second argument is the duration, 0.25 s here. It is the one set to zero at the end of this
  // test.
  auto shot = [&] { kit::kv_EventHub::of(w.engine).LocalShake.raise(0.03f, 0.25f, 0.03f, false); };
  shot();
  float furthest_angle = 0.0f;
  for (int f = 0; f < 6; ++f) {
    w.runner.step();
    // The inverse of the rest rotation times the current one leaves only the shake's own turn, so
    // the angle measures the offset whatever the rest pose is. Losing the 20 degree roll would
    // show up as roughly 20 degrees, far above the limit of 2.
    furthest_angle = std::max(furthest_angle, glm::degrees(glm::angle(glm::inverse(rest_rotation) * camera.transform().local_rotation)));
    EXPECT_LT(glm::distance(camera.transform().local_position, rest), 0.13f) << "pulled off its rest";
  }
  EXPECT_GT(furthest_angle, 0.0f);
  EXPECT_LT(furthest_angle, 2.0f) << "a rolled rest pose must not be tipped toward zero roll";
  // This shot comes while the first may still be running. Its 0.25 s count from here: still
  // shaking at 0.2 s, finished by 0.27 s.
  shot();
  w.runner.run_game_seconds(0.2);
  EXPECT_TRUE(shaker.shaking());
  w.runner.run_game_seconds(0.07);
  EXPECT_FALSE(shaker.shaking());
  // Compared for equality rather than nearness, because a small remainder from each shake would
  // add up over many shots.
  EXPECT_EQ(camera.transform().local_position, rest);
  EXPECT_EQ(camera.transform().local_rotation, rest_rotation);
  // Switched off mid-shake, it puts the camera back.
  shot();
  w.runner.step(3);
  // No frame runs between the switch and the checks, so the pose has to be restored by the
  // disabling itself and not by a later update.
  shaker.set_enabled(false);
  EXPECT_EQ(camera.transform().local_position, rest);
  EXPECT_EQ(camera.transform().local_rotation, rest_rotation);
  // A shake of no time is no shake.
  shaker.set_enabled(true);
  kit::kv_EventHub::of(w.engine).LocalShake.raise(0.03f, 0.0f, 0.03f, false);
  w.runner.step();
  EXPECT_EQ(camera.transform().local_position, rest);
}

TEST(HitFeedback, ABlastStressesByDistanceAndAZeroRangeStressesNothing) {
  struct Case { float d, range, stress; };
  // The values fit a quadratic falloff: at 22.5 of 45 the ratio is 0.5, and 0.6 * (1 - 0.25) =
  // 0.45, where a linear one would give 0.3. The range itself already counts as outside. A NaN
  // distance must yield a real 0, as a NaN result would fail the near check too.
  for (const Case c : {Case{0, 45, 0.6f}, Case{22.5f, 45, 0.45f}, Case{45, 45, 0.0f}, Case{46, 45, 0.0f},
                       Case{0, 0, 0.0f}, Case{3, -5, 0.0f}, Case{NAN, 45, 0.0f}})
    EXPECT_NEAR(weapons::TraumaInducer::StressAt(c.d, c.range, 0.6f), c.stress, 1e-5f) << c.d << " of " << c.range;

  World w;
  auto make = [&](const char* name, float x) -> kit::kv_ShakeReceiver& {
    engine::Entity& e = w.engine.create_entity(name);
    e.transform().set_position({x, 0, 0});
    auto& r = e.add<kit::kv_ShakeReceiver>();
    r.recovery = 0.0f;
    return r;
  };
  auto& near = make("Near", 0.0f);
  auto& half = make("Half", 22.5f);
  auto& far = make("Far", 50.0f);
  // The blast keeps its default position and settings, so the expected stresses also pin the
  // defaults: 0.6 at the centre and a range of 45. Far, at 50, lies outside it and is left out of
  // the returned count.
  engine::Entity& blast = w.engine.create_entity("Blast");
  auto& inducer = blast.add<weapons::TraumaInducer>();
  w.runner.step();
  EXPECT_EQ(inducer.InduceNow(), 2);
  EXPECT_NEAR(near.stress, 0.6f, 1e-5f);
  EXPECT_NEAR(half.stress, 0.45f, 1e-5f);
  EXPECT_EQ(far.stress, 0.0f);
}

TEST(HitFeedback, AFadeOutDuringTheRiseEndsAndRemovesTheEffect) {
  World w;
  engine::Entity& fx = w.engine.create_entity("Smoke");
  auto& emitter = fx.add<engine::ParticleEmitter>();
  emitter.start_lifetime = 0.5f;
  auto& fader = fx.add<kit::kv_ParticleFader>();
  fader.StartFadeEmit = true;
  // Ten frames stop partway up the rise, which the two bounds below confirm, so the fade out
  // begins while the rate is still climbing.
  w.runner.step(10);
  EXPECT_GT(emitter.emission_rate, 0.0f);
  EXPECT_LT(emitter.emission_rate, fader.Emission) << "still rising";
  fader.DestroyParticles();
  fader.DestroyParticles();  // twice is once
  // The id is taken while the entity still exists; after the run the reference may no longer be
  // used.
  const engine::ObjectId id = fx.id();
  w.runner.run_game_seconds(3.0);
  EXPECT_FALSE(engine::Object::is_alive(id)) << "the rise no longer lifts what the fade lowers";
}

TEST(HitFeedback, AnAudioFaderFollowsItsCurveUnderTheTargetAndNoTimeIsNoDivision) {
  World w;
  engine::Entity& o = w.engine.create_entity("Ambience");
  auto& source = o.add<engine::SoundSource>();
  auto& fader = o.add<kit::kv_AudioFader>();
  fader.TargetVolume = 0.5f;
  // The curve passes 1 at about t = 0.71 and ends at 1.4, which would scale the 0.5 target to 0.7
  // if nothing capped it.
  fader.FadeInCurve = [](float t) { return t * 1.4f; };  // overshoots: the target still holds
  // Switching the object off and on starts the fade afresh with the target and curve set just
  // above.
  o.set_active(false);
  o.set_active(true);
  float last = 0.0f;
  for (int f = 0; f < 40; ++f) {
    w.runner.step();
    EXPECT_LE(source.volume(), 0.5f);
    EXPECT_GE(source.volume(), last);
    last = source.volume();
  }
  EXPECT_FLOAT_EQ(source.volume(), 0.5f);
  // With no duration there is no progress to compute, so a single frame must land on the target
  // and end the fade.
  fader.FadeDutation = 0.0f;
  o.set_active(false);
  o.set_active(true);
  w.runner.step();
  EXPECT_FLOAT_EQ(source.volume(), 0.5f);
  EXPECT_FALSE(fader.fading());
}

TEST(HitFeedback, TheKillCamChecksTheGunAndLeavesAGoneKillersHealthEmpty) {
  World w;
  engine::Entity& panel = w.engine.create_entity("KillCam");
  auto& cam = panel.add<kit::kv_KillCamUI>();
  auto text = [&](const char* name) { return &w.engine.create_entity(name, &panel).add<engine::Text>(); };
  engine::Text* killer = text("Killer");
  engine::Text* health = text("Health");
  engine::Text* gun = text("Gun");
  engine::Text* spectating = text("Spectating");
  cam.KillerNameText = killer;
  cam.KillerHealthText = health;
  cam.GunNameText = gun;
  cam.KillCamSpectatingText = spectating;
  w.runner.step();
  for (int bad : {-1, 9999}) {
    // Old text is put back on each pass, so an empty label proves that a rejected gun index clears
    // it instead of leaving the previous gun on the card. The killer's name is still filled in
    // although the call returns false.
    gun->text = "old";
    EXPECT_FALSE(cam.Show("Nobody", bad)) << bad;
    EXPECT_EQ(gun->text, "") << bad;
    EXPECT_EQ(health->text, "") << "a killer not in the scene";
    EXPECT_EQ(killer->text, "Nobody");
  }
  EXPECT_EQ(spectating->text, "<size=35>KILLED BY:</size>\nNobody");
}

TEST(HitFeedback, ADropCallerAnnouncesOnceAfterItsDelayAndGoes) {
  World w;
  engine::Entity& caller = w.engine.create_entity("Drop");
  caller.transform().set_position({3, 0, 4});
  auto& drop = caller.add<kit::kv_DropCaller>();
  int drops = 0;
  glm::vec3 where{0.0f};
  kit::kv_EventHub::of(w.engine).AirDrop.subscribe([&](glm::vec3 at, int kit) {
    ++drops;
    where = at;
    EXPECT_EQ(kit, 2);
  });
  w.runner.step();
  drop.SetUp(2, 1.0f);
  // The second call must change nothing. Had it taken hold, the drop would have come before the
  // check at 0.5 s, and with kit 3.
  drop.SetUp(3, 0.0f);
  const engine::ObjectId id = caller.id();
  w.runner.run_game_seconds(0.5);
  EXPECT_EQ(drops, 0);
  // This brings the total to 1.2 s, past the 1 s delay. The count of exactly one shows that the
  // announcement is not repeated in later frames.
  w.runner.run_game_seconds(0.7);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(where, glm::vec3(3, 0, 4));
  EXPECT_FALSE(engine::Object::is_alive(id));
}

}  // namespace
