/*
 * Checks a sound's length once at construction, so playback code comparing elapsed time with it
 * meets a finite number of 0 or more.
 */
#include "engine/audio/sound_clip.hpp"

#include "engine/log.hpp"

#include <cmath>

namespace engine {

SoundClip::SoundClip(std::string name, float length_seconds) : name_(std::move(name)), length_(length_seconds) {
  if (!std::isfinite(length_) || length_ < 0.0f) {
    // Reads `name_` because `name` has already been moved from.
    log::error("audio clip '{}' has length {}; taken as 0", name_, length_seconds);
    length_ = 0.0f;
  }
}

SoundClipRef make_sound_clip(std::string name, float length_seconds) {
  return std::make_shared<const SoundClip>(std::move(name), length_seconds);
}

}  // namespace engine
