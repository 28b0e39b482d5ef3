/*
 * Holds the engine's networking service and drives it, polling before a frame and flushing at its
 * end. It begins with the offline service and install ignores a null one, so both hooks use
 * service_ unchecked.
 */
#include "engine/net/network.hpp"

#include "engine/engine.hpp"
#include "engine/net/offline_network.hpp"

namespace engine::net {

Network::Network(Engine& engine) : service_(std::make_unique<OfflineNetwork>(engine)) {}

Network::~Network() = default;

Network& Network::of(Engine& engine) {
  if (auto* network = engine.subsystem<Network>()) return *network;
  return engine.add_subsystem<Network>(engine);
}

void Network::install(std::unique_ptr<NetworkService> service) {
  if (!service) return;
  if (service_ && service_->in_room()) service_->leave_room();
  service_ = std::move(service);
}

void Network::before_frame() { service_->poll(); }

void Network::at_frame_end() { service_->flush(); }

}  // namespace engine::net
