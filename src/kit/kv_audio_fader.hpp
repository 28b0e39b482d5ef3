#pragma once
// Fades a sound in when its object is switched on: silent, an optional wait, then the volume
// follows `FadeInCurve` over `FadeDutation` seconds, never above `TargetVolume`.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <functional>

namespace engine {
class SoundSource;
}

namespace kit {

class kv_AudioFader : public engine::Component {
 public:
  float TargetVolume = 1.0f;
  float Delay = 0.0f;
  bool FadeInOnStart = true;
  /// Seconds of the fade; 0 or less reaches the end of the curve at once.
  float FadeDutation = 1.0f;
  /// Volume for a progress of 0 to 1.
  std::function<float(float)> FadeInCurve = [](float t) { return t; };
  engine::WeakRef<engine::SoundSource> ASource;

  bool fading() const { return fading_; }

  void on_enabled() override;

 private:
  engine::Routine FadeIn();
  void setVolume(float progress);
  bool fading_ = false;
};

}  // namespace kit
