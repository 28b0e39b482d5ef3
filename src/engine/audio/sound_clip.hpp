#pragma once
// A sound by name and length. The client's audio device finds the samples by the name; the
// engine only needs to know how long the sound lasts.
#include <memory>
#include <string>

namespace engine {

class SoundClip {
 public:
  /// A negative or non-finite length is logged and taken as 0.
  SoundClip(std::string name, float length_seconds);

  const std::string& name() const { return name_; }
  /// Seconds at pitch 1.
  float length() const { return length_; }

 private:
  std::string name_;
  float length_;
};

/// Clips are shared by every source and field that names them.
using SoundClipRef = std::shared_ptr<const SoundClip>;

SoundClipRef make_sound_clip(std::string name, float length_seconds);

}  // namespace engine
