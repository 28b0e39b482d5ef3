#pragma once
// The engine's audio without a device: the listener volume, the clip library, the sources that
// are playing, and a recorder of every play, one-shot and stop so that tests can assert what was
// heard. The client's device reads `sources()` after each frame and plays their voices.
//
// Playing sounds advance at the start of each frame (before_frame()) by the frame's game time
// times their pitch, so they stop with the game while the time scale is 0; with
// `set_follows_time_scale(false)` they advance by real time instead.
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/audio_record.hpp"
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SoundSource;
class Engine;

class Audio final : public Subsystem {
 public:
  /// The recorder keeps this many records by default; older ones are dropped first.
  static constexpr std::size_t kDefaultRecordLimit = 65536;

  explicit Audio(Engine& engine);
  /// The engine's audio, added when it has none yet.
  static Audio& of(Engine& engine);

  /// The global listener volume, 0 to 1 (clamped; a non-finite value is ignored with an error).
  float listener_volume() const { return listener_volume_; }
  void set_listener_volume(float volume);
  /// Pauses every sound (the listener's pause); paused sounds neither advance nor end.
  bool paused() const { return paused_; }
  void set_paused(bool paused) { paused_ = paused; }
  bool follows_time_scale() const { return follows_time_scale_; }
  void set_follows_time_scale(bool follows) { follows_time_scale_ = follows; }

  // --- Clip library (content registers clips; the client knows their samples by name) ---
  /// Registers (or replaces) a clip and answers it.
  SoundClipRef add_clip(std::string name, float length_seconds);
  /// The registered clip, or null (logged) when there is none by that name.
  SoundClipRef clip(std::string_view name) const;

  // --- Recorder ---
  const std::deque<AudioRecord>& records() const { return records_; }
  /// Records of one kind and, when `clip` is not empty, of that clip.
  std::vector<AudioRecord> records_of(AudioRecord::Kind kind, std::string_view clip = {}) const;
  /// How many plays and one-shots of `clip` were recorded.
  std::size_t play_count(std::string_view clip) const;
  void clear_records() { records_.clear(); dropped_records_ = 0; }
  void set_record_limit(std::size_t limit);
  std::size_t dropped_records() const { return dropped_records_; }

  /// Every live source that has a sound playing (for the client).
  std::vector<SoundSource*> sources() const;

  void before_frame() override;

 private:
  friend class SoundSource;
  void register_source(SoundSource& source);
  void record(AudioRecord record);

  Engine& engine_;
  float listener_volume_ = 1.0f;
  bool paused_ = false;
  bool follows_time_scale_ = true;
  std::map<std::string, SoundClipRef, std::less<>> clips_;
  std::vector<WeakRef<SoundSource>> sources_;
  std::deque<AudioRecord> records_;
  std::size_t record_limit_ = kDefaultRecordLimit;
  std::size_t dropped_records_ = 0;
};

}  // namespace engine
