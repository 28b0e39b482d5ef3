/*
 * Fetches the engine's shared hub, creating it for whichever caller comes first.
 */
#include "kit/kv_event_hub.hpp"

#include "engine/engine.hpp"

namespace kit {

kv_EventHub& kv_EventHub::of(engine::Engine& engine) {
  if (auto* hub = engine.subsystem<kv_EventHub>()) return *hub;
  return engine.add_subsystem<kv_EventHub>();
}

}  // namespace kit
