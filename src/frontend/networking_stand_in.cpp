#include "frontend/networking_stand_in.hpp"

#include "engine/engine.hpp"

namespace frontend {

NetworkingStandIn& NetworkingStandIn::of(engine::Engine& engine) {
  if (auto* n = engine.subsystem<NetworkingStandIn>()) return *n;
  return engine.add_subsystem<NetworkingStandIn>();
}

}  // namespace frontend
