#pragma once
// Stand-in for the real-time networking service until multiplayer lands: the connection state,
// the disconnect and the offline-mode switch that the main menu uses. Offline by default; a test
// can make it connected, or make a disconnect fail.
#include "engine/subsystem.hpp"

namespace engine {
class Engine;
}

namespace frontend {

class NetworkingStandIn final : public engine::Subsystem {
 public:
  static NetworkingStandIn& of(engine::Engine& engine);

  bool is_connected() const { return connected_; }
  /// Disconnects at once unless `refuse_disconnect` is set.
  void disconnect() {
    if (!refuse_disconnect) connected_ = false;
  }
  bool offline_mode() const { return offline_mode_; }
  void set_offline_mode(bool offline) { offline_mode_ = offline; }

  void set_connected(bool connected) { connected_ = connected; }
  bool refuse_disconnect = false;

 private:
  bool connected_ = false;
  bool offline_mode_ = false;
};

}  // namespace frontend
