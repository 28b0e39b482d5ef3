/*
 * Drives an emitter's rate up and down with routines that advance once a frame. on_create may
 * start the rise and a timed removal; DestroyParticles, called by that timer or from outside, ends
 * the rise and starts the single fade-out, which finally destroys the entity.
 */
#include "kit/kv_particle_fader.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/routine.hpp"

#include <algorithm>

namespace kit {

engine::ParticleEmitter* kv_ParticleFader::emitter() const { return entity().find<engine::ParticleEmitter>(); }

void kv_ParticleFader::on_create() {
  if (DestroyAfterTime) start_routine(DestroyLater());
  if (StartFadeEmit && !fading_out_) rise_ = start_routine(Rise());
}

engine::Routine kv_ParticleFader::DestroyLater() {
  co_await engine::wait_seconds(DestroyTime);
  DestroyParticles();
}

engine::Routine kv_ParticleFader::Rise() {
  engine::ParticleEmitter* e = emitter();
  if (!e) co_return;
  e->emission_rate = 0.0f;
  while (e->emission_rate < Emission) {
    co_await engine::next_frame();
    // The emitter is looked up again after each wait, as it may have been removed meanwhile. At 7
    // units a second, a rise to 12 takes about 1.7 seconds.
    if (!(e = emitter())) co_return;
    e->emission_rate = std::min(Emission, e->emission_rate + kFadeRate * engine().clock().frame_seconds());
  }
}

void kv_ParticleFader::DestroyParticles() {
  // A second call, such as the timer firing during a fade, changes nothing.
  if (fading_out_) return;
  fading_out_ = true;
  // The rise would keep lifting what the fade lowers.
  if (rise_) stop_routine(rise_);
  start_routine(FadeOut());
}

engine::Routine kv_ParticleFader::FadeOut() {
  float lifetime = 0.0f;
  if (engine::ParticleEmitter* e = emitter()) {
    while (e->emission_rate > 0.0f) {
      e->emission_rate = std::max(0.0f, e->emission_rate - kFadeRate * engine().clock().frame_seconds());
      if (e->emission_rate <= 0.0f) break;
      co_await engine::next_frame();
      if (!(e = emitter())) break;
    }
    // Read after emission has stopped, so the wait covers the last particles; without an emitter
    // it stays 0.
    if (e) lifetime = std::max(0.0f, e->start_lifetime);
  }
  co_await engine::wait_seconds(lifetime);
  engine().destroy(entity());
}

}  // namespace kit
