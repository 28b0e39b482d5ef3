#pragma once
// The weapons' sound clips by role. Names are what the client's audio device looks up; lengths
// are the recorded sounds' lengths in seconds.
#include "engine/audio/sound_clip.hpp"

#include <string_view>

namespace engine {
class Engine;
}

namespace weapons::audio {

inline constexpr std::string_view kFireRifleA = "fire_rifle_a";
inline constexpr std::string_view kFireRifleB = "fire_rifle_b";
inline constexpr std::string_view kFireMinigunA = "fire_minigun_a";
inline constexpr std::string_view kFireMinigunB = "fire_minigun_b";
inline constexpr std::string_view kFireShotgunA = "fire_shotgun_a";
inline constexpr std::string_view kFireShotgunB = "fire_shotgun_b";
inline constexpr std::string_view kFireSniperA = "fire_sniper_a";
inline constexpr std::string_view kFireSniperB = "fire_sniper_b";
inline constexpr std::string_view kFirePistolA = "fire_pistol_a";
inline constexpr std::string_view kFirePistolB = "fire_pistol_b";
inline constexpr std::string_view kKnifeSwing = "knife_swing";
inline constexpr std::string_view kGrenadeThrow = "grenade_throw";
inline constexpr std::string_view kDryFire = "dry_fire";
inline constexpr std::string_view kReload1 = "reload_1";
inline constexpr std::string_view kReload2 = "reload_2";
inline constexpr std::string_view kReload3 = "reload_3";
inline constexpr std::string_view kShellInsert = "shell_insert";
inline constexpr std::string_view kDraw = "draw";
inline constexpr std::string_view kPump = "pump";
inline constexpr std::string_view kBolt = "bolt";
inline constexpr std::string_view kExplosion = "explosion";
inline constexpr std::string_view kSwitchFireMode = "switch_fire_mode";

/// The clip `name`, registered in the engine's clip library with its length (0.5 seconds for a
/// name not listed here).
engine::SoundClipRef clip(engine::Engine& engine, std::string_view name);

}  // namespace weapons::audio
