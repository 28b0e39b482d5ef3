#pragma once
// The sound card: after each frame it looks at the sources the engine has playing, starts the
// new voices (their samples synthesized on first use), moves the playing ones with their
// sources and the listener, stops the rest, and queues the next few dozen milliseconds of the
// mix. Without a sound card it plays into SDL's dummy driver, so the game runs the same.
#include "platform_sdl/audio_mixer.hpp"

#include <SDL2/SDL.h>

#include <map>
#include <string>
#include <unordered_set>

namespace engine {
class Engine;
}

namespace client {

class AudioDevice {
 public:
  static constexpr int kSampleRate = 48000;
  /// How much mixed sound to keep queued ahead of the card.
  static constexpr double kLeadSeconds = 0.06;

  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the default device, or the dummy driver when there is none. Answers false only when
  /// not even that works (the game then runs silent).
  bool open();
  bool is_open() const { return device_ != 0; }
  const std::string& driver() const { return driver_; }

  /// Synthesizes the known clips now rather than at their first play.
  void prepare_known_clips();
  /// Follows the engine's sources and queues sound for the time since the last call.
  void update(engine::Engine& engine);

  std::size_t voice_count() const { return mixer_.voice_count(); }
  /// Samples of a clip by name and length, made on first use.
  Samples samples_for(const std::string& name, float length);

 private:
  void queue_mix();

  SDL_AudioDeviceID device_ = 0;
  std::string driver_;
  AudioMixer mixer_{kSampleRate};
  std::map<std::string, Samples> cache_;
  std::unordered_set<std::uint64_t> live_;
  std::vector<float> buffer_;
  bool own_subsystem_ = false;
};

}  // namespace client
