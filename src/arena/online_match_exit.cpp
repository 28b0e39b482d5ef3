#include "arena/online_match_exit.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network.hpp"
#include "kit/kv_network_events.hpp"

namespace arena {

void OnlineMatchExit::on_create() {
  token_ = kit::kv_NetworkEvents::of(engine()).RoomLeft.subscribe([this] {
    const engine::net::NetworkService& net = engine::net::service(engine());
    // Leaving on purpose keeps the connection; only a lost one ends the match here.
    if (leaving_ || net.offline_mode() || net.connection_state() == engine::net::ConnectionState::Connected) return;
    leaving_ = true;
    engine::log::warn("the connection to the room's server was lost: {}", net.connection_problem());
    engine().clock().set_speed(1.0f);
    engine().load_scene(MenuScene);
  });
}

void OnlineMatchExit::on_destroyed() { kit::kv_NetworkEvents::of(engine()).RoomLeft.unsubscribe(token_); }

}  // namespace arena
