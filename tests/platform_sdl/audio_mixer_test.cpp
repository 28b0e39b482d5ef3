// The mixer and the placing of sounds: ears left and right, distance, voices that glide, fade,
// loop, end and pause; and the device following the engine's sources.
#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "platform_sdl/audio_device.hpp"
#include "platform_sdl/audio_mixer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace client {
namespace {

// Checks sound output in three layers: the gains computed from a position, the mixer's voices, and
// the device that turns engine sources into voices. The mixer tests play buffers of constant 1.0,
// so each output value is simply the gain at that moment. Output is interleaved, with frame f's
// left ear at index 2 * f and the right ear after it. At a rate of 1000, one frame is one
// millisecond, which makes offsets and lengths easy to follow.
constexpr glm::vec3 kEar{0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};

TEST(Spatialize, ASoundOnTheRightIsLouderInTheRightEar) {
  const StereoGain g = spatialize(1.0f, 1.0f, 0.0f, {5.0f, 0.0f, 0.0f}, kEar, kRight, 1.0f, 100.0f);
  EXPECT_GT(g.right, g.left * 2.0f);
  EXPECT_GT(g.left, 0.0f) << "never wholly in one ear";
}

// The sounds lie at right angles to the ear axis, so only distance changes the gain. With a
// maximum of 50, a distance of 20 is still audible and 60 is exactly silent.
TEST(Spatialize, DistanceFadesToSilenceAtTheMaximum) {
  const float near = spatialize(1.0f, 1.0f, 0.0f, {0, 0, 2}, kEar, kRight, 1.0f, 50.0f).left;
  const float far = spatialize(1.0f, 1.0f, 0.0f, {0, 0, 20}, kEar, kRight, 1.0f, 50.0f).left;
  const StereoGain gone = spatialize(1.0f, 1.0f, 0.0f, {0, 0, 60}, kEar, kRight, 1.0f, 50.0f);
  EXPECT_GT(near, far);
  EXPECT_GT(far, 0.0f);
  EXPECT_EQ(gone.left, 0.0f);
  EXPECT_EQ(gone.right, 0.0f);
}

TEST(Spatialize, AFlatSoundIgnoresWhereItIsAndFollowsItsVolume) {
  // The second argument of 0 makes the sound flat: at distance 100, twice as far as any other here
  // and well past the maximum of 10, it keeps its volume of 0.5.
  const StereoGain a = spatialize(0.5f, 0.0f, 0.0f, {100, 0, 0}, kEar, kRight, 1.0f, 10.0f);
  EXPECT_FLOAT_EQ(a.left, a.right);
  EXPECT_NEAR(a.left, 0.5f, 1e-4f);
  const StereoGain quiet = spatialize(0.0f, 0.0f, 0.0f, {0, 0, 0}, kEar, kRight, 1.0f, 10.0f);
  EXPECT_EQ(quiet.left, 0.0f);
}

Samples ones(std::size_t n) { return std::make_shared<const std::vector<float>>(n, 1.0f); }

std::vector<float> mix(AudioMixer& m, int frames) {
  // Two floats are needed for each frame, one per ear.
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
  m.mix(out.data(), frames);
  return out;
}

TEST(AudioMixer, AVoicePlaysAtItsGainAndEndsWithItsSamples) {
  AudioMixer m(1000);
  m.start(1, ones(100), 0.0, 1.0f, false, {1.0f, 0.5f});
  const auto out = mix(m, 150);
  // Indices 20 and 21 are the left and right ears of frame 10.
  EXPECT_FLOAT_EQ(out[20], 1.0f);
  EXPECT_FLOAT_EQ(out[21], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 120], 0.0f) << "past the end of the samples";
  EXPECT_EQ(m.voice_count(), 0u);
}

TEST(AudioMixer, ALoopGoesRoundAndAStopFadesOutWithoutAClick) {
  AudioMixer m(1000);
  m.start(1, ones(50), 0.0, 1.0f, true, {1.0f, 1.0f});
  auto out = mix(m, 200);
  // Frame 180 falls in the fourth pass through the 50 samples.
  EXPECT_FLOAT_EQ(out[2 * 180], 1.0f) << "still playing round the loop";
  m.stop(1);
  out = mix(m, 100);
  // Frame 5 is partway through the fade; by frame 50 it must have finished and the voice must be
  // gone.
  EXPECT_LT(out[2 * 5], 1.0f);
  EXPECT_GT(out[2 * 5], 0.0f) << "fading, not cut";
  EXPECT_FLOAT_EQ(out[2 * 50], 0.0f);
  EXPECT_EQ(m.voice_count(), 0u);
}

TEST(AudioMixer, AHigherPitchUsesTheSamplesUpFaster) {
  AudioMixer m(1000);
  // At pitch 2 the 100 samples last 50 frames, so frame 40 still sounds and frame 60 is silent.
  m.start(1, ones(100), 0.0, 2.0f, false, {1.0f, 1.0f});
  const auto out = mix(m, 100);
  EXPECT_FLOAT_EQ(out[2 * 40], 1.0f);
  EXPECT_FLOAT_EQ(out[2 * 60], 0.0f);
}

TEST(AudioMixer, AVoiceStartedLateBeginsWhereTheEngineIs) {
  AudioMixer m(1000);
  // An offset of 0.09 seconds is sample 90, which leaves 10 to play: frame 5 sounds and frame 15
  // doesn't.
  m.start(1, ones(100), 0.09, 1.0f, false, {1.0f, 1.0f});
  const auto out = mix(m, 20);
  EXPECT_FLOAT_EQ(out[2 * 5], 1.0f);
  EXPECT_FLOAT_EQ(out[2 * 15], 0.0f);
  // Half a second is sample 500, past the end of the 100 samples.
  m.start(2, ones(100), 0.5, 1.0f, false, {1.0f, 1.0f});
  EXPECT_FALSE(m.playing(2)) << "a sound already over is not started";
}

TEST(AudioMixer, PausedVoicesAreSilentAndKeepTheirPlace) {
  AudioMixer m(1000);
  m.start(1, ones(100), 0.0, 1.0f, false, {1.0f, 1.0f});
  m.set_paused(true);
  // 500 paused frames are longer than the whole sound, so a position that kept moving would have
  // ended it.
  auto out = mix(m, 500);
  EXPECT_FLOAT_EQ(out[10], 0.0f);
  m.set_paused(false);
  out = mix(m, 150);
  EXPECT_FLOAT_EQ(out[2 * 90], 1.0f) << "all 100 samples are still to come";
  EXPECT_FLOAT_EQ(out[2 * 110], 0.0f);
}

TEST(AudioMixer, NewGainsGlideOverTheBlock) {
  AudioMixer m(1000);
  // Starts silent, so the rise seen in the block comes entirely from the update that follows.
  m.start(1, ones(1000), 0.0, 1.0f, true, {0.0f, 0.0f});
  m.update(1, 1.0f, {1.0f, 1.0f});
  const auto out = mix(m, 100);
  // Halfway through the block the gain is about half; it reaches the target at the last frame.
  EXPECT_GT(out[2 * 50], 0.3f);
  EXPECT_LT(out[2 * 50], 0.7f);
  EXPECT_NEAR(out[2 * 99], 1.0f, 1e-4f);
}

// The device hears what the engine plays: a one-shot becomes a voice, a stop ends it.
TEST(AudioDevice, FollowsTheEnginesSources) {
  // Must be set before the device opens, so that SDL uses its dummy driver and the test needs no
  // sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Engine engine;
  engine::Audio& audio = engine::Audio::of(engine);
  auto clip = audio.add_clip("fire_rifle_a", 0.45f);
  engine::Entity& gun = engine.create_entity("Gun");
  auto& source = gun.add<engine::SoundSource>();
  engine.step_frame(1.0f / 60.0f);
  AudioDevice device;
  ASSERT_TRUE(device.open());
  source.play_once(clip);
  // Sources reach the device only through update(), so one is needed after the play and another
  // after the stop.
  device.update(engine);
  EXPECT_EQ(device.voice_count(), 1u);
  source.stop();
  device.update(engine);
  // The card takes the queued sound in real time; the fade runs out as it does.
  for (int i = 0; i < 20 && device.voice_count() > 0; ++i) {
    SDL_Delay(20);
    device.update(engine);
  }
  EXPECT_EQ(device.voice_count(), 0u);
}

}  // namespace
}  // namespace client
