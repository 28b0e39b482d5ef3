/*
 * Closes a pretend connection at once or on a later call, then runs the callbacks queued for that
 * moment.
 */
#include "frontend/networking_stand_in.hpp"

#include "engine/engine.hpp"

namespace frontend {

NetworkingStandIn& NetworkingStandIn::of(engine::Engine& engine) {
  if (auto* n = engine.subsystem<NetworkingStandIn>()) return *n;
  return engine.add_subsystem<NetworkingStandIn>();
}

void NetworkingStandIn::disconnect() {
  if (refuse_disconnect) {
    // A refused disconnect never finishes: nobody is left waiting for it.
    waiting_.clear();
    return;
  }
  if (!connected_) {
    finish_disconnect();
    return;
  }
  pending_ = true;
  if (!delay_disconnect) finish_disconnect();
}

void NetworkingStandIn::finish_disconnect() {
  connected_ = false;
  pending_ = false;
  // The list is moved out first, so a callback that queues another adds it for the next
  // disconnect, not this loop.
  auto calls = std::move(waiting_);
  waiting_.clear();
  for (auto& call : calls) call();
}

}  // namespace frontend
