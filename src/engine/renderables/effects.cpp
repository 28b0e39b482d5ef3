#include "engine/renderables/effects.hpp"

#include "engine/engine.hpp"
#include "engine/renderables/particle_system.hpp"
#include "engine/renderables/trail_renderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Effects& Effects::of(Engine& engine) {
  if (auto* effects = engine.subsystem<Effects>()) return *effects;
  return engine.add_subsystem<Effects>(engine);
}

void Effects::add(ParticleSystem& system) { systems_.emplace_back(&system); }
void Effects::add(TrailRenderer& trail) { trails_.emplace_back(&trail); }

void Effects::after_update() {
  auto gone = [](const auto& ref) { return !ref; };
  systems_.erase(std::remove_if(systems_.begin(), systems_.end(), gone), systems_.end());
  trails_.erase(std::remove_if(trails_.begin(), trails_.end(), gone), trails_.end());

  const Time& time = engine_.time();
  // Only those registered before this walk: systems created by another's step start next frame.
  const std::size_t system_count = systems_.size();
  for (std::size_t i = 0; i < system_count; ++i) {
    ParticleSystem* s = systems_[i].get();
    if (!s || !s->is_active_and_enabled() || !s->is_alive()) continue;
    const float speed = std::isfinite(s->simulation_speed) ? std::max(0.0f, s->simulation_speed) : 0.0f;
    const float dt = s->use_unscaled_time ? time.unscaled_delta_time() : time.delta_time();
    s->simulate(dt * speed);
  }
  const std::size_t trail_count = trails_.size();
  for (std::size_t i = 0; i < trail_count; ++i) {
    TrailRenderer* t = trails_[i].get();
    if (t && t->is_active_and_enabled()) t->simulate(time.time());
  }
}

}  // namespace engine
