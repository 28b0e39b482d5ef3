#include "engine/audio/audio_listener.hpp"

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"

namespace engine {

float AudioListener::volume(Engine& engine) { return Audio::of(engine).listener_volume(); }
void AudioListener::set_volume(Engine& engine, float volume) { Audio::of(engine).set_listener_volume(volume); }
bool AudioListener::pause(Engine& engine) { return Audio::of(engine).paused(); }
void AudioListener::set_pause(Engine& engine, bool paused) { Audio::of(engine).set_paused(paused); }

AudioListener* AudioListener::active(const Engine& engine) { return engine.find_object_of_type<AudioListener>(); }

// Made ready here so that the first volume change during a frame finds the subsystem in place.
void AudioListener::awake() { Audio::of(engine()); }

}  // namespace engine
