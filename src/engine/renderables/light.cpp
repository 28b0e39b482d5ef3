/*
 * Lists a light in the engine's DrawRegistry while it is enabled; leaving never creates a
 * registry.
 */
#include "engine/renderables/light.hpp"

#include "engine/engine.hpp"
#include "engine/renderables/draw_registry.hpp"

namespace engine {

void Light::on_enabled() { DrawRegistry::of(engine()).add(*this); }

void Light::on_disabled() {
  if (auto* registry = engine().subsystem<DrawRegistry>()) registry->remove(*this);
}

}  // namespace engine
