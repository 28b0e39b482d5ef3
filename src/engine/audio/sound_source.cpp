/*
 * Keeps a list of playing voices per source and moves them along in clip seconds. Starting a sound
 * goes through start_voice(), which adds the voice and hands Audio a record of it; advance() later
 * moves the voices on and drops those that have ended. The source must be registered with Audio
 * before it plays, so both on_create() and start_voice() see to that. Volume, pitch and mute
 * belong to the source and are read when a record is made, while a voice carries only its own
 * scale.
 */
#include "engine/audio/sound_source.hpp"

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A sound that ends at t is over in the first frame that reaches t, despite float frame sums.
constexpr double kEndSlack = 1e-6;
// One counter serves all sources, so ids differ between sources as well as within one; 0 stays the
// default of a Voice that was not started here.
std::uint64_t next_voice_id = 1;

// The finite test has to come first, since std::clamp would let a NaN through. Infinity is refused
// too rather than clamped: a volume of infinity keeps the old value, while 7 becomes 1.
float checked(float value, float lo, float hi, float fallback, const char* what) {
  if (!std::isfinite(value)) {
    log::error("audio source: {} {} is not a number; kept at {}", what, value, fallback);
    return fallback;
  }
  return std::clamp(value, lo, hi);
}

}  // namespace

void SoundSource::set_volume(float volume) { volume_ = checked(volume, 0.0f, 1.0f, volume_, "volume"); }
void SoundSource::set_pitch(float pitch) { pitch_ = checked(pitch, -3.0f, 3.0f, pitch_, "pitch"); }
void SoundSource::set_spatial_blend(float blend) {
  spatial_blend_ = checked(blend, 0.0f, 1.0f, spatial_blend_, "spatial blend");
}
void SoundSource::set_stereo_spread(float degrees) {
  stereo_spread_ = checked(degrees, 0.0f, 360.0f, stereo_spread_, "stereo spread");
}
void SoundSource::set_pan_stereo(float pan) { pan_stereo_ = checked(pan, -1.0f, 1.0f, pan_stereo_, "stereo pan"); }
void SoundSource::set_min_distance(float distance) {
  min_distance_ = checked(distance, 0.0f, 1e9f, min_distance_, "min distance");
}
void SoundSource::set_max_distance(float distance) {
  max_distance_ = checked(distance, 0.0f, 1e9f, max_distance_, "max distance");
}

// Also called from start_voice(), so that a source played before its on_create() still gets
// registered; the flag keeps it from being registered twice.
void SoundSource::ensure_registered() {
  if (registered_) return;
  registered_ = true;
  Audio::of(engine()).register_source(*this);
}

void SoundSource::on_create() { ensure_registered(); }

void SoundSource::on_enabled() {
  if (play_when_enabled && clip) play();
}

// Silences the source without leaving a Stop record, unlike stop().
void SoundSource::on_disabled() { voices_.clear(); }

bool SoundSource::can_play(const char* what) const {
  if (is_live()) return true;
  log::debug("audio: '{}' can not {} while its source is disabled or inactive", entity().name, what);
  return false;
}

void SoundSource::start_voice(const SoundClipRef& voice_clip, float volume_scale, bool one_shot) {
  ensure_registered();
  // A new main voice replaces the old one, so there is at most one; time() relies on that.
  // One-shots keep playing.
  if (!one_shot) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.one_shot; }),
                  voices_.end());
  }
  voices_.push_back({voice_clip, volume_scale, 0.0, one_shot, next_voice_id++});

  Audio& audio = Audio::of(engine());
  AudioRecord r;
  r.kind = one_shot ? AudioRecord::Kind::OneShot : AudioRecord::Kind::Play;
  r.time = engine().clock().game_seconds();
  r.clip = voice_clip->name();
  r.source = entity().name;
  r.source_id = entity().id();
  r.volume = volume_ * volume_scale;
  r.effective_volume = mute ? 0.0f : r.volume * audio.listener_volume();
  r.pitch = pitch_;
  r.loop = !one_shot && loop;
  r.position = position();
  audio.record(std::move(r));
}

void SoundSource::play() {
  if (!clip) {
    log::debug("audio: '{}' was asked to play without a clip", entity().name);
    return;
  }
  if (!can_play("play")) return;
  start_voice(clip, 1.0f, false);
}

void SoundSource::play_once(const SoundClipRef& one_shot_clip, float volume_scale) {
  if (!one_shot_clip) {
    log::warn("audio: '{}' was asked to play a one-shot without a clip", entity().name);
    return;
  }
  if (!can_play("play a one-shot")) return;
  start_voice(one_shot_clip, checked(volume_scale, 0.0f, 1.0f, 1.0f, "one-shot volume scale"), true);
}

// Records a Stop even when nothing was playing.
void SoundSource::stop() {
  voices_.clear();
  AudioRecord r;
  r.kind = AudioRecord::Kind::Stop;
  r.time = engine().clock().game_seconds();
  r.source = entity().name;
  r.source_id = entity().id();
  r.volume = volume_;
  r.effective_volume = 0.0f;
  r.pitch = pitch_;
  r.position = position();
  Audio::of(engine()).record(std::move(r));
}

bool SoundSource::is_playing() const { return !voices_.empty(); }

float SoundSource::time() const {
  for (const auto& v : voices_)
    if (!v.one_shot) return static_cast<float>(v.elapsed);
  return 0.0f;
}

glm::vec3 SoundSource::position() const { return transform().position(); }

// Elapsed time grows with the size of the pitch, so a negative pitch also moves towards the end:
// 0.5 s at pitch -2 adds 1.0. At pitch 0 nothing moves and nothing ends.
void SoundSource::advance(double dt) {
  const double rate = std::abs(static_cast<double>(pitch_));
  if (rate == 0.0 || dt <= 0.0) return;
  for (auto& v : voices_) {
    v.elapsed += dt * rate;
    const double length = v.clip->length();
    // Wraps and keeps the remainder, so a long frame loses no time: 5.5 s into a 2 s loop becomes
    // 1.5. The length test avoids fmod by zero, which gives NaN.
    if (!v.one_shot && loop && length > 0.0) v.elapsed = std::fmod(v.elapsed, length);
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [&](const Voice& v) {
                                 // A looping clip of length 0 is not kept here and ends like a
                                 // one-shot.
                                 if (!v.one_shot && loop && v.clip->length() > 0.0f) return false;
                                 return v.elapsed + kEndSlack >= v.clip->length();
                               }),
                voices_.end());
}

void SoundSource::play_at(Engine& engine, const SoundClipRef& point_clip, const glm::vec3& position,
                                     float volume) {
  if (!point_clip) {
    log::warn("audio: a sound at a point was asked for without a clip");
    return;
  }
  Entity& object = engine.create_entity("One shot audio");
  object.transform().set_position(position);
  auto& source = object.add<SoundSource>();
  source.clip = point_clip;
  source.set_volume(volume);
  source.set_spatial_blend(1.0f);
  // Inside a scene build the source wakes with the batch; play_when_enabled starts it then.
  source.play_when_enabled = true;
  // The source was already live before its clip was set, so enabling it could not start the sound;
  // play() does. Clearing the flag first keeps a later re-enable from playing it again.
  if (source.is_live()) {
    source.play_when_enabled = false;
    source.play();
  }
  // The pitch is left at 1, so the clip's length is also its playing time.
  engine.destroy(object, point_clip->length());
}

}  // namespace engine
