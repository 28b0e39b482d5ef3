/*
 * Starts a fade routine on enabling, which silences the source, waits, plays it and raises the
 * volume frame by frame through setVolume.
 */
#include "kit/kv_audio_fader.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/routine.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

void kv_AudioFader::on_enabled() {
  if (!ASource) ASource = entity().find<engine::SoundSource>();
  if (!FadeInOnStart || !ASource) return;
  // Ends a fade left from an earlier enabling, so two routines never drive the volume together.
  stop_all_routines();
  start_routine(FadeIn());
}

void kv_AudioFader::setVolume(float progress) {
  engine::SoundSource* source = ASource.get();
  if (!source) return;
  float v = FadeInCurve ? FadeInCurve(progress) : progress;
  // std::clamp would let a NaN from the curve through to the source.
  if (!std::isfinite(v)) v = 0.0f;
  source->set_volume(std::clamp(v, 0.0f, std::max(0.0f, TargetVolume)));
}

engine::Routine kv_AudioFader::FadeIn() {
  fading_ = true;
  if (engine::SoundSource* source = ASource.get()) source->set_volume(0.0f);
  if (Delay > 0.0f) co_await engine::wait_seconds(Delay);
  // The weak reference is read again because the source may have gone during the wait.
  if (engine::SoundSource* source = ASource.get()) source->play();
  float progress = 0.0f;
  while (progress < 1.0f) {
    // With a fade of 2 seconds, a frame of 0.5 seconds adds 0.25.
    progress = FadeDutation > 0.0f ? std::min(1.0f, progress + engine().clock().frame_seconds() / FadeDutation) : 1.0f;
    setVolume(progress);
    if (progress < 1.0f) co_await engine::next_frame();
  }
  fading_ = false;
}

}  // namespace kit
