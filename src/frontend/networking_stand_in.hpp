#pragma once
// Stand-in for the real-time networking service until multiplayer lands: the connection state,
// the disconnect and the offline-mode switch that the main menu uses. Offline by default; a test
// can make it connected, make a disconnect wait for later, or make it fail.
//
// A disconnect finishes like the service's does: the connection is closed and the listeners of
// `on_disconnected` hear of it, at once or (with `delay_disconnect`) when a test finishes it.
#include "engine/subsystem.hpp"

#include <functional>
#include <vector>

namespace engine {
class Engine;
}

namespace frontend {

class NetworkingStandIn final : public engine::Subsystem {
 public:
  static NetworkingStandIn& of(engine::Engine& engine);

  bool is_connected() const { return connected_; }
  /// Starts closing the connection; nothing happens when `refuse_disconnect` is set.
  void disconnect();
  /// A disconnect asked for and not finished yet.
  bool disconnect_pending() const { return pending_; }
  /// Finishes a delayed disconnect (the tests' stand-in for the service's callback).
  void finish_disconnect();
  /// Runs once, when the next disconnect has finished (dropped if it never does).
  void when_disconnected(std::function<void()> call) { waiting_.push_back(std::move(call)); }

  bool offline_mode() const { return offline_mode_; }
  void set_offline_mode(bool offline) { offline_mode_ = offline; }

  void set_connected(bool connected) { connected_ = connected; }
  bool refuse_disconnect = false;
  bool delay_disconnect = false;

 private:
  bool connected_ = false;
  bool pending_ = false;
  bool offline_mode_ = false;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace frontend
