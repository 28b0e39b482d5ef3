/*
 * Returns the engine's shared arena event hub, adding it on the first request.
 */
#include "kit/kv_arena_events.hpp"

#include "engine/engine.hpp"

namespace kit {

kv_ArenaEvents& kv_ArenaEvents::of(engine::Engine& engine) {
  if (auto* hub = engine.subsystem<kv_ArenaEvents>()) return *hub;
  return engine.add_subsystem<kv_ArenaEvents>();
}

}  // namespace kit
