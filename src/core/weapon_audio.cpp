/*
 * Finds a clip's length by its name and registers the clip under that name with the engine's
 * audio.
 */
#include "core/weapon_audio.hpp"

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"

#include <string>
#include <utility>

namespace weapons::audio {
namespace {

// Compares the characters of the names, so a name built at run time matches a listed constant as
// long as its case agrees.
float length_of(std::string_view name) {
  static constexpr std::pair<std::string_view, float> kLengths[] = {
      {kFireRifleA, 0.45f},   {kFireRifleB, 0.5f},    {kFireMinigunA, 0.3f}, {kFireMinigunB, 0.3f},
      {kFireShotgunA, 0.9f},  {kFireShotgunB, 1.0f},  {kFireSniperA, 1.4f},  {kFireSniperB, 1.5f},
      {kFirePistolA, 0.35f},  {kFirePistolB, 0.4f},   {kKnifeSwing, 0.3f},   {kGrenadeThrow, 0.4f},
      {kDryFire, 0.15f},      {kReload1, 0.5f},       {kReload2, 0.45f},     {kReload3, 0.4f},
      {kShellInsert, 0.3f},   {kDraw, 0.35f},         {kPump, 0.45f},        {kBolt, 0.6f},
      {kExplosion, 2.5f},     {kSwitchFireMode, 0.15f},
  };
  for (const auto& [clip_name, length] : kLengths)
    if (clip_name == name) return length;
  // An unlisted name is not an error; it gets a middling length.
  return 0.5f;
}

}  // namespace

// The name is copied into a string for the call to add_clip, so the caller's view need not end in
// a null character.
engine::SoundClipRef clip(engine::Engine& engine, std::string_view name) {
  // Registering again replaces the clip with an equal one, so every rig may ask for its clips.
  return engine::Audio::of(engine).add_clip(std::string(name), length_of(name));
}

}  // namespace weapons::audio
