/*
 * Runs a clip player on a headless engine and checks which clip plays, at what time and with what
 * weight. The fixture registers three clips that differ in length and wrap mode. The tests start a
 * clip by name, by cross-fade or by activating its entity, step the runner where time matters,
 * then read the state back.
 */
#include <gtest/gtest.h>

#include "engine/animation/clip_player.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"

namespace {

using engine::ClipPlayer;
using engine::WrapMode;

struct AnimationFixture : ::testing::Test {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
  ClipPlayer& anim = engine.create_entity("Target").add<ClipPlayer>();

  void SetUp() override {
    anim.add_clip("Idle", 1.0f, WrapMode::Loop);
    anim.add_clip("Death", 0.5f, WrapMode::ClampForever);
    anim.add_clip("Hit", 0.25f, WrapMode::Once);
  }
};

TEST_F(AnimationFixture, PlayingEveryFrameDoesNotRewind) {
  for (int i = 0; i < 40; ++i) {  // two thirds of a second of a half-second clip
    anim.play("Death");
    runner.step();
  }
  EXPECT_TRUE(anim.is_playing("Death"));
  EXPECT_FLOAT_EQ(anim.time("Death"), 0.5f) << "held at its end";
  EXPECT_FALSE(anim.is_playing("Idle"));
}

TEST_F(AnimationFixture, PlayStopsTheOtherClips) {
  anim.play("Idle");
  runner.step(5);
  anim.play("Hit");
  EXPECT_FALSE(anim.is_playing("Idle"));
  EXPECT_TRUE(anim.is_playing("Hit"));
  // An unknown name returns false and must leave the running clip alone, so Hit is checked again
  // afterwards.
  EXPECT_FALSE(anim.play("Fly"));
  EXPECT_TRUE(anim.is_playing("Hit"));
}

struct WrapCase {
  const char* clip;
  double seconds;
  bool playing;
  float time;
};

TEST_F(AnimationFixture, WrapModesDecideTheEnd) {
  const WrapCase cases[] = {
      {"Hit", 0.2, true, 0.2f},   // Once, before its end
      {"Hit", 0.3, false, 0.0f},  // Once: stopped and back at the start
      {"Idle", 1.25, true, 0.25f},
      {"Death", 2.0, true, 0.5f},
  };
  for (const auto& c : cases) {
    // The rows share one player. Without stop(), the second Hit row could carry on from the first
    // one's 0.2 s, since play() does not rewind a running clip.
    anim.stop();
    anim.play(c.clip);
    runner.run_game_seconds(c.seconds);
    EXPECT_EQ(anim.is_playing(c.clip), c.playing) << c.clip << " after " << c.seconds;
    EXPECT_NEAR(anim.time(c.clip), c.time, 0.02f) << c.clip << " after " << c.seconds;
  }
}

TEST_F(AnimationFixture, CrossFadeHandsOverTheWeight) {
  anim.play("Idle");
  anim.cross_fade("Death", 0.5f);
  // Halfway through the 0.5 s fade both weights are near 0.5; one frame shifts them by about
  // 0.033.
  runner.run_game_seconds(0.25);
  EXPECT_TRUE(anim.is_playing("Idle"));
  EXPECT_NEAR(anim.weight("Idle"), 0.5f, 0.03f);
  EXPECT_NEAR(anim.weight("Death"), 0.5f, 0.03f);
  runner.run_game_seconds(0.3);
  EXPECT_FALSE(anim.is_playing("Idle"));
  EXPECT_FLOAT_EQ(anim.weight("Death"), 1.0f);
}

TEST_F(AnimationFixture, PlaysItsDefaultClipWhenToldTo) {
  auto& other = engine.create_entity("Prop");
  // Kept inactive during setup, so that the clip, its name and the flag are in place when
  // activation starts it.
  other.set_active(false);
  auto& a = other.add<ClipPlayer>();
  a.add_clip("Spin", 2.0f, WrapMode::Loop);
  a.default_clip = "Spin";
  a.play_automatically = true;
  other.set_active(true);
  EXPECT_TRUE(a.is_playing("Spin"));
}

}  // namespace
