/*
 * Plays sounds on a headless engine and checks them from two sides: the source's own state
 * (playing, time, voices) and the records that Audio keeps of plays, one-shots and stops. The
 * fixture puts one source on an entity called Gun, and the runner advances time in frames of 1/60
 * s. Durations are therefore checked as frame counts, and a sound ends only as frames are stepped.
 * Volume, pause and the time-scale setting belong to the engine's audio, so they act on the source
 * from outside.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/audio/audio.hpp"
#include "engine/audio/listener.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"

namespace {

using engine::Audio;
using engine::AudioRecord;
using engine::SoundSource;

// Members are built in the order they are declared: the runner, audio, entity and source all refer
// to the engine, so it has to stay first.
struct AudioFixture : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
  Audio& audio = Audio::of(engine);
  engine::Entity& gun = engine.create_entity("Gun");
  SoundSource& source = gun.add<SoundSource>();

  // Frames until the source falls silent (at most `limit`).
  int frames_until_silent(int limit = 1000) {
    // The limit stops the loop for a sound that never ends, such as a paused or looping one. The
    // caller then sees 1000 frames and fails its comparison instead of hanging.
    int frames = 0;
    while (source.is_playing() && frames < limit) {
      runner.step();
      ++frames;
    }
    return frames;
  }
};

TEST_F(AudioFixture, OneShotsAreRecordedWithWhereAndHowLoud) {
  gun.transform().set_position({1, 2, 3});
  source.set_volume(0.5f);
  audio.set_listener_volume(0.4f);
  auto shot = audio.add_clip("shot", 0.3f);
  runner.step(3);

  // The scale multiplies the source's volume: 0.5 * 0.5 = 0.25 is recorded, and the listener's 0.4
  // brings the effective volume to 0.1. The second shot has no scale and stays at 0.5.
  source.play_once(shot, 0.5f);
  source.play_once(shot);

  const auto shots = audio.records_of(AudioRecord::Kind::OneShot, "shot");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].source, "Gun");
  EXPECT_EQ(shots[0].source_id, gun.id());
  EXPECT_DOUBLE_EQ(shots[0].time, engine.clock().game_seconds());
  EXPECT_FLOAT_EQ(shots[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(shots[0].effective_volume, 0.1f);
  EXPECT_EQ(shots[0].position, glm::vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(shots[1].volume, 0.5f);
  EXPECT_EQ(audio.play_count("shot"), 2u);
  EXPECT_EQ(source.voices().size(), 2u) << "one-shots layer over each other";
}

struct DurationCase {
  const char* name;
  float length;
  float pitch;
  int frames;  // frames at 60 Hz until silent
};

class SoundDuration : public AudioFixture, public ::testing::WithParamInterface<DurationCase> {};

// Frames are length / |pitch| * 60: 0.5 s at pitch 2 gives 15, and pitch -2 gives the same. A clip
// of length zero still counts as playing until the first step, hence its single frame.
TEST_P(SoundDuration, EndsAfterItsLengthOverThePitch) {
  source.set_pitch(GetParam().pitch);
  source.play_once(engine::make_sound_clip("clip", GetParam().length));
  EXPECT_TRUE(source.is_playing());
  EXPECT_EQ(frames_until_silent(), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Audio, SoundDuration,
                         ::testing::Values(DurationCase{"PitchOne", 0.5f, 1.0f, 30},
                                           DurationCase{"PitchTwo", 0.5f, 2.0f, 15},
                                           DurationCase{"PitchHalf", 0.5f, 0.5f, 60},
                                           DurationCase{"BackwardsAtPitchTwo", 0.5f, -2.0f, 15},
                                           DurationCase{"EmptyClipLastsOneFrame", 0.0f, 1.0f, 1}),
                         [](const auto& info) { return info.param.name; });

TEST_F(AudioFixture, TheMainVoiceRestartsAndLoops) {
  source.clip = engine::make_sound_clip("music", 0.5f);
  source.loop = true;
  source.play();
  runner.step(20);
  EXPECT_NEAR(source.time(), 20.0 / 60 - 0.0, 1e-4);
  source.play();
  EXPECT_FLOAT_EQ(source.time(), 0.0f) << "play() starts over";
  // 600 frames are 10 s, or twenty rounds of the 0.5 s clip, so the time must have wrapped to stay
  // below 0.5.
  runner.step(600);
  EXPECT_TRUE(source.is_playing()) << "a looping clip never ends by itself";
  EXPECT_LT(source.time(), 0.5f);
  // Each play() call leaves a record, the restart included, while the loops in between add none.
  EXPECT_EQ(audio.records_of(AudioRecord::Kind::Play, "music").size(), 2u);
  EXPECT_TRUE(audio.records_of(AudioRecord::Kind::Play, "music")[0].loop);
}

TEST_F(AudioFixture, StopSilencesEverythingAndIsRecorded) {
  source.clip = engine::make_sound_clip("reload", 2.0f);
  source.play();
  source.play_once(engine::make_sound_clip("click", 2.0f));
  source.stop();
  EXPECT_FALSE(source.is_playing());
  // One Play, one OneShot and a single Stop, although two sounds were silenced.
  ASSERT_EQ(audio.records().size(), 3u);
  EXPECT_EQ(audio.records().back().kind, AudioRecord::Kind::Stop);
}

TEST_F(AudioFixture, SoundsFollowGameTimeUnlessToldOtherwise) {
  source.play_once(engine::make_sound_clip("sting", 0.5f));
  // At speed 0 the frames still run but game time stands still, so 120 of them use up none of the
  // clip.
  engine.clock().set_speed(0.0f);
  runner.step(120);
  EXPECT_TRUE(source.is_playing()) << "frozen game time holds the sound";

  audio.set_follows_time_scale(false);
  // The full 30 frames of the 0.5 s clip are left, and they now pass although the clock's speed is
  // still 0.
  EXPECT_EQ(frames_until_silent(), 30);
}

TEST_F(AudioFixture, ListenerPauseHoldsEverySound) {
  source.play_once(engine::make_sound_clip("beep", 0.1f));
  engine::Listener::set_pause(engine, true);
  runner.step(60);
  EXPECT_TRUE(source.is_playing());
  engine::Listener::set_pause(engine, false);
  // 0.1 s at 60 Hz is 6 frames, so the 60 paused ones did not count.
  EXPECT_EQ(frames_until_silent(), 6);
}

TEST_F(AudioFixture, AnInactiveSourcePlaysNothing) {
  auto clip = engine::make_sound_clip("door", 1.0f);
  source.set_enabled(false);
  // A play on a disabled source is dropped, not delayed: it makes no sound and leaves no record,
  // and enabling the source later does not bring it back.
  source.play_once(clip);
  EXPECT_FALSE(source.is_playing());
  EXPECT_EQ(audio.play_count("door"), 0u);

  source.set_enabled(true);
  source.play_once(clip);
  gun.set_active(false);
  EXPECT_FALSE(source.is_playing()) << "deactivating the object silences it";
}

TEST_F(AudioFixture, MutedSoundsAreRecordedSilent) {
  source.mute = true;
  source.play_once(engine::make_sound_clip("hit", 1.0f));
  // Muting changes the effective volume alone; the recorded volume keeps what was asked for.
  EXPECT_FLOAT_EQ(audio.records().back().effective_volume, 0.0f);
  EXPECT_FLOAT_EQ(audio.records().back().volume, 1.0f);
}

TEST_F(AudioFixture, PlayOnAwakeStartsTheSceneMusic) {
  engine.add_scene("Menu", [](engine::Engine& e) {
    auto& music = e.create_entity("bgMusic").add<SoundSource>();
    // These settings are made after add(), so the music has to start once they are filled in, not
    // while the component is being added.
    music.clip = engine::make_sound_clip("theme", 60.0f);
    music.play_when_enabled = true;
    music.loop = true;
  });
  engine.load_scene("Menu");
  auto* music = engine.find("bgMusic")->find<SoundSource>();
  EXPECT_TRUE(music->is_playing());
  EXPECT_EQ(audio.play_count("theme"), 1u);
}

TEST_F(AudioFixture, ClipAtAPointCleansUpAfterItself) {
  // No source is needed: the call makes an entity of its own at the point, recorded as Play rather
  // than OneShot, and the entity is gone once the 0.25 s clip has ended.
  engine::SoundSource::play_at(engine, engine::make_sound_clip("jump", 0.25f), {5, 0, 5});
  ASSERT_NE(engine.find("One shot audio"), nullptr);
  EXPECT_EQ(audio.records_of(AudioRecord::Kind::Play, "jump").at(0).position, glm::vec3(5, 0, 5));
  runner.run_game_seconds(0.3);
  EXPECT_EQ(engine.find("One shot audio"), nullptr);
}

TEST_F(AudioFixture, SettingsAreKeptInRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SoundSource& s = source;
  // Pairs a setter with its getter, so that one loop can check several settings.
  struct Case {
    const char* name;
    std::function<void(float)> set;
    std::function<float()> get;
    float input, expected;
  };
  const Case cases[] = {
      {"volume", [&](float v) { s.set_volume(v); }, [&] { return s.volume(); }, 1.5f, 1.0f},
      {"volume", [&](float v) { s.set_volume(v); }, [&] { return s.volume(); }, -1.0f, 0.0f},
      {"pitch", [&](float v) { s.set_pitch(v); }, [&] { return s.pitch(); }, 7.0f, 3.0f},
      {"spatial blend", [&](float v) { s.set_spatial_blend(v); }, [&] { return s.spatial_blend(); }, 2.0f, 1.0f},
      {"spread", [&](float v) { s.set_stereo_spread(v); }, [&] { return s.stereo_spread(); }, 1.25f, 1.25f},
      {"spread", [&](float v) { s.set_stereo_spread(v); }, [&] { return s.stereo_spread(); }, 400.0f, 360.0f},
      {"pan", [&](float v) { s.set_pan_stereo(v); }, [&] { return s.pan_stereo(); }, -3.0f, -1.0f},
  };
  for (const auto& c : cases) {
    c.set(c.input);
    EXPECT_FLOAT_EQ(c.get(), c.expected) << c.name << " " << c.input;
    // NaN compares false with everything, so a plain range clamp may let it through. The value set
    // just before must survive it.
    c.set(nan);
    EXPECT_FLOAT_EQ(c.get(), c.expected) << c.name << ": a NaN leaves it as it was";
  }
  // Set through Audio and read through Listener: both reach the same volume, clamped to 1.
  audio.set_listener_volume(3.0f);
  EXPECT_FLOAT_EQ(engine::Listener::volume(engine), 1.0f);
}

TEST_F(AudioFixture, TheRecorderKeepsTheNewestWithinItsLimit) {
  audio.set_record_limit(3);
  auto clip = engine::make_sound_clip("tick", 0.1f);
  // Five plays against a limit of 3 keep the last three and count the two that were pushed out.
  for (int i = 0; i < 5; ++i) source.play_once(clip);
  EXPECT_EQ(audio.records().size(), 3u);
  EXPECT_EQ(audio.dropped_records(), 2u);
}

TEST_F(AudioFixture, TheClipLibraryFindsClipsByName) {
  auto clip = audio.add_clip("Win", 2.5f);
  EXPECT_EQ(audio.clip("Win"), clip);
  EXPECT_EQ(audio.clip("Lose"), nullptr);
  // A negative length becomes 0 instead of giving a clip that ends before it starts.
  EXPECT_FLOAT_EQ(engine::make_sound_clip("broken", -1.0f)->length(), 0.0f);
}

}  // namespace
