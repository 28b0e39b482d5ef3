/*
 * Holds the engine-wide sound state: the listener volume, the clips by name, a bounded log of
 * audio records and weak references to the sound sources. Sources register themselves or are
 * registered once, and before_frame() then advances those that have voices. The log keeps only the
 * newest records, and the queries on it see no others.
 */
#include "engine/audio/audio.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Audio::Audio(Engine& engine) : engine_(engine) {}

// The subsystem is created on first use, so callers need not set it up.
Audio& Audio::of(Engine& engine) {
  if (auto* audio = engine.subsystem<Audio>()) return *audio;
  return engine.add_subsystem<Audio>(engine);
}

void Audio::set_listener_volume(float volume) {
  // Infinity is refused here too, while finite values are clamped: 1.5 becomes 1.
  if (!std::isfinite(volume)) {
    log::error("audio: listener volume {} is not a number; kept at {}", volume, listener_volume_);
    return;
  }
  listener_volume_ = std::clamp(volume, 0.0f, 1.0f);
}

SoundClipRef Audio::add_clip(std::string name, float length_seconds) {
  // The name is used here before the next line moves it away. An entry of the same name is
  // replaced.
  auto clip = make_sound_clip(name, length_seconds);
  clips_[std::move(name)] = clip;
  return clip;
}

SoundClipRef Audio::clip(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    log::warn("audio: no clip named '{}'", name);
    return nullptr;
  }
  return it->second;
}

// An empty clip name matches records of every clip.
std::vector<AudioRecord> Audio::records_of(AudioRecord::Kind kind, std::string_view clip) const {
  std::vector<AudioRecord> out;
  for (const auto& r : records_)
    if (r.kind == kind && (clip.empty() || r.clip == clip)) out.push_back(r);
  return out;
}

// Counts every kind except Stop. Records already dropped by the limit are not counted.
std::size_t Audio::play_count(std::string_view clip) const {
  return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const AudioRecord& r) {
    return r.kind != AudioRecord::Kind::Stop && r.clip == clip;
  }));
}

void Audio::set_record_limit(std::size_t limit) {
  // At least one record is kept, even for a limit of 0. Lowering the limit from 5 to 3 on a full
  // log drops the two oldest.
  record_limit_ = std::max<std::size_t>(limit, 1);
  while (records_.size() > record_limit_) {
    records_.pop_front();
    ++dropped_records_;
  }
}

void Audio::record(AudioRecord record) {
  records_.push_back(std::move(record));
  // One removal is enough, because set_record_limit() has already trimmed the log to its limit.
  if (records_.size() > record_limit_) {
    records_.pop_front();
    ++dropped_records_;
  }
}

// There is no check for duplicates, and a source listed twice would be advanced twice per frame.
void Audio::register_source(SoundSource& source) { sources_.emplace_back(&source); }

std::vector<SoundSource*> Audio::sources() const {
  std::vector<SoundSource*> out;
  for (const auto& ref : sources_)
    if (SoundSource* s = ref.get(); s && !s->voices().empty()) out.push_back(s);
  return out;
}

void Audio::before_frame() {
  // Clears references to destroyed sources even while paused, so the list does not keep them.
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const WeakRef<SoundSource>& s) { return !s; }),
                 sources_.end());
  if (paused_) return;
  const FrameClock& clock = engine_.clock();
  // Chooses between scaled game time and real time for all sources alike.
  const double dt = follows_time_scale_ ? clock.frame_seconds() : clock.real_frame_seconds();
  for (const auto& ref : sources_)
    if (SoundSource* s = ref.get(); s && !s->voices_.empty()) s->advance(dt);
}

}  // namespace engine
