/*
 * Steps each registered emitter and trail once per after_routines() call. The lists hold weak
 * references, so an entry does not keep its object alive, and dead entries are dropped before the
 * walk.
 */
#include "engine/renderables/effects.hpp"

#include "engine/engine.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/trail.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Effects& Effects::of(Engine& engine) {
  if (auto* effects = engine.subsystem<Effects>()) return *effects;
  return engine.add_subsystem<Effects>(engine);
}

void Effects::add(ParticleEmitter& system) { systems_.emplace_back(&system); }
void Effects::add(Trail& trail) { trails_.emplace_back(&trail); }

void Effects::after_routines() {
  auto gone = [](const auto& ref) { return !ref; };
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(), gone), systems_.end());
  trails_.erase(std::remove_if(trails_.begin(), trails_.end(), gone), trails_.end());

  const FrameClock& clock = engine_.clock();
  // Only those registered before this walk: systems created by another's step start next frame.
  const std::size_t system_count = systems_.size();
  for (std::size_t i = 0; i < system_count; ++i) {
    // Reached by index, because a step may register another emitter and make the vector
    // reallocate. The reference is checked again, since an earlier step may have ended this one.
    ParticleEmitter* s = systems_[i].get();
    if (!s || !s->is_live() || !s->is_alive()) continue;
    // A negative or non-finite speed becomes 0, and simulate() then returns at once, leaving the
    // emitter frozen.
    const float speed = std::isfinite(s->simulation_speed) ? std::max(0.0f, s->simulation_speed) : 0.0f;
    const float dt = s->use_real_time ? clock.real_frame_seconds() : clock.frame_seconds();
    s->simulate(dt * speed);
  }
  const std::size_t trail_count = trails_.size();
  for (std::size_t i = 0; i < trail_count; ++i) {
    Trail* t = trails_[i].get();
    if (t && t->is_live()) t->simulate(clock.game_seconds());
  }
}

}  // namespace engine
