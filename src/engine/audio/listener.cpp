#include "engine/audio/listener.hpp"

#include "engine/audio/audio.hpp"
#include "engine/engine.hpp"

namespace engine {

float Listener::volume(Engine& engine) { return Audio::of(engine).listener_volume(); }
void Listener::set_volume(Engine& engine, float volume) { Audio::of(engine).set_listener_volume(volume); }
bool Listener::pause(Engine& engine) { return Audio::of(engine).paused(); }
void Listener::set_pause(Engine& engine, bool paused) { Audio::of(engine).set_paused(paused); }

Listener* Listener::active(const Engine& engine) { return engine.find_first<Listener>(); }

// Made ready here so that the first volume change during a frame finds the subsystem in place.
void Listener::on_create() { Audio::of(engine()); }

}  // namespace engine
