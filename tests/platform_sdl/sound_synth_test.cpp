// Every sound is made from its name: the right role for the name, a real sound (not silence, not
// clipped, the same every time), different guns sounding different, music that loops cleanly.
#include "platform_sdl/sound_synth.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <string>

namespace client {
namespace {

// Checks how clip names become roles and how a name, a length and this sample rate become samples.
// The role table runs through a parameterized test, while the remaining tests synthesize clips and
// measure the samples themselves: their count, peak, difference from another clip, and the seam
// where music repeats.
constexpr int kRate = 16000;

struct RoleCase {
  const char* name;
  SoundRole role;
};

// Some names share words but not roles: "dry_fire" contains "fire" yet is not Fire, and
// "mission_complete" and "mission_music" part ways after the same prefix.
const RoleCase kRoles[] = {
    {"fire_rifle_a", SoundRole::Fire},          {"fire_shotgun_b", SoundRole::Fire},
    {"dry_fire", SoundRole::DryFire},           {"reload_2", SoundRole::Reload},
    {"shell_insert", SoundRole::Reload},        {"draw", SoundRole::Draw},
    {"pump", SoundRole::Pump},                  {"bolt", SoundRole::Bolt},
    {"switch_fire_mode", SoundRole::SwitchMode}, {"knife_swing", SoundRole::Whoosh},
    {"explosion", SoundRole::Explosion},        {"player_hit_2", SoundRole::Hit},
    {"footstep_metal_1", SoundRole::Footstep},  {"ui_click", SoundRole::Click},
    {"ui/back", SoundRole::Click},              {"mission_complete", SoundRole::Sting},
    {"levelup_medal", SoundRole::Sting},        {"dialogue_alert", SoundRole::Alert},
    {"mission_music", SoundRole::Music},        {"music/menu_theme", SoundRole::Music},
    {"something_else", SoundRole::Generic},
};

void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class ClipRole : public ::testing::TestWithParam<RoleCase> {};

TEST_P(ClipRole, TheNameSaysTheRole) { EXPECT_EQ(classify_clip(GetParam().name), GetParam().role); }

INSTANTIATE_TEST_SUITE_P(Names, ClipRole, ::testing::ValuesIn(kRoles), [](const auto& info) {
  std::string n = info.param.name;
  // Test names may hold only letters, digits and underscores, so "ui/back" becomes "ui_back";
  // adding a clip really called "ui_back" would then clash. The cast matters because isalnum is
  // undefined for negative char values.
  std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
  return n;
});

TEST(SoundSynth, EveryKnownClipIsARealSoundMadeTheSameEveryTime) {
  for (std::string_view name : known_clip_names()) {
    const auto a = synthesize_clip(name, 0.0f, kRate);
    ASSERT_FALSE(a.empty()) << name;
    float peak = 0.0f;
    bool finite = true;
    for (float v : a) {
      peak = std::max(peak, std::abs(v));
      // Tracked apart from the peak because std::max(peak, NaN) returns peak, so a NaN sample
      // would otherwise go unnoticed.
      finite = finite && std::isfinite(v);
    }
    EXPECT_TRUE(finite) << name;
    EXPECT_GT(peak, 0.05f) << name << " is silent";
    EXPECT_LE(peak, 1.0f) << name << " clips";
    EXPECT_EQ(a, synthesize_clip(name, 0.0f, kRate)) << name;
  }
}

TEST(SoundSynth, AClipLastsTheLengthAsked) {
  // 0.35 seconds at 16000 samples a second is 5600 samples. The negative length below falls back
  // to 0.12 seconds, or 1920 samples.
  EXPECT_EQ(synthesize_clip("fire_pistol_a", 0.35f, kRate).size(), static_cast<std::size_t>(0.35f * kRate));
  EXPECT_EQ(synthesize_clip("ui_click", -1.0f, kRate).size(), static_cast<std::size_t>(0.12f * kRate)) << "its role's own";
}

TEST(SoundSynth, DifferentGunsSoundDifferent) {
  const auto rifle = synthesize_clip("fire_rifle_a", 0.5f, kRate);
  const auto shotgun = synthesize_clip("fire_shotgun_a", 0.5f, kRate);
  double difference = 0.0;
  // Indexing both clips by the rifle's size relies on equal lengths asked giving equal sample
  // counts.
  for (std::size_t i = 0; i < rifle.size(); ++i) difference += std::abs(rifle[i] - shotgun[i]);
  EXPECT_GT(difference / static_cast<double>(rifle.size()), 0.01);
}

TEST(SoundSynth, MusicIsAWholeNumberOfBarsThatLoopsWithoutAJump) {
  const auto m = synthesize_clip("mission_music", 96.0f, kRate);
  const float seconds = static_cast<float>(m.size()) / kRate;
  // Sixteen beats at 100 a minute last 9.6 seconds, although 96 were asked for: music comes back
  // as one loop, not the full length.
  EXPECT_NEAR(seconds, 16.0f * 60.0f / 100.0f, 0.01f) << "four bars at 100 beats a minute";
  float largest_step = 0.0f;
  // The largest step between neighbouring samples is the yardstick: going from the last sample
  // back to the first may not jump further than the music does within itself.
  for (std::size_t i = 1; i < m.size(); ++i) largest_step = std::max(largest_step, std::abs(m[i] - m[i - 1]));
  EXPECT_LE(std::abs(m.front() - m.back()), largest_step + 1e-4f) << "the end meets the beginning";
}

}  // namespace
}  // namespace client
