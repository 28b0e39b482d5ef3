#pragma once
// Every sound of the game is made here at start-up from noise, oscillators and filters: no
// sample files ship. A clip's name says its role ("fire_rifle_a", "reload_2", "footstep_metal_1",
// "ui_click", "mission_complete", "music/menu_theme" ...); the same name always gives the same
// sound, and different names of one role sound related but distinct.
#include <cstdint>
#include <string_view>
#include <vector>

namespace client {

enum class SoundRole {
  Fire, DryFire, Reload, Draw, Pump, Bolt, SwitchMode, Whoosh, Explosion, Hit, Footstep, Click, Sting, Fail, Alert,
  Music, Generic,
};

/// The role a clip name plays (by the words in it).
SoundRole classify_clip(std::string_view name);

/// Mono samples (-1 to 1) of the clip `name`, `length_seconds` long (0 or less: the role's own
/// length), at `sample_rate`. Music loops without a seam.
std::vector<float> synthesize_clip(std::string_view name, float length_seconds, int sample_rate);

/// The clip names the game is known to use, made before the first frame so that no sound has to
/// be made in the middle of play.
const std::vector<std::string_view>& known_clip_names();

}  // namespace client
