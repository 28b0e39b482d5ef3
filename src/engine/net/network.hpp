#pragma once
// The engine's holder of the networking service: it starts with the offline implementation, can
// be given another, and delivers what arrived at the start of every frame.
#include "engine/net/network_service.hpp"
#include "engine/subsystem.hpp"

#include <memory>

namespace engine {
class Engine;
}

namespace engine::net {

class Network final : public Subsystem {
 public:
  explicit Network(Engine& engine);
  ~Network() override;

  /// The engine's holder, added (with the offline service) when it has none yet.
  static Network& of(Engine& engine);

  NetworkService& service() { return *service_; }
  /// Replaces the service (a server connection); the old one leaves its room first.
  void install(std::unique_ptr<NetworkService> service);

  void before_frame() override;
  /// What the frame queued goes out.
  void at_frame_end() override;

 private:
  std::unique_ptr<NetworkService> service_;
};

/// The engine's networking service.
inline NetworkService& service(Engine& engine) { return Network::of(engine).service(); }

}  // namespace engine::net
