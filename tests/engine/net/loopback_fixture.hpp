#pragma once
// A room server on loopback in a thread of the test, clients with engines of their own, and a raw
// client that sends whatever bytes a test gives it: what the online tests stand on.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/net/enet_library.hpp"
#include "engine/net/network.hpp"
#include "engine/net/online_network.hpp"
#include "engine/net/server/room_server.hpp"
#include "engine/net/wire/wire_codec.hpp"
#include "engine/process_clock.hpp"

#include <enet/enet.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

/// The call table the tests' servers relay: the game's own, and two calls of the tests' objects.
inline engine::net::CallRules test_rules() {
  std::string error;
  auto rules = engine::net::CallRules::load(engine::net::CallRules::default_file(), &error);
  engine::net::CallRules out = rules ? *rules : engine::net::CallRules{};
  out.add({"Note", {engine::net::ValueKind::String}, engine::net::NetObject::Senders::Anyone, 64});
  out.add({"Order", {engine::net::ValueKind::Int}, engine::net::NetObject::Senders::Master, 64});
  return out;
}

class Server {
 public:
  explicit Server(engine::net::server::ServerOptions options = {}) {
    options.listen = "127.0.0.1:0";
    if (options.calls.rules().empty()) options.calls = test_rules();
    server_ = std::make_unique<engine::net::server::RoomServer>(std::move(options));
    std::string error;
    ok_ = server_->start(&error);
    error_ = error;
    if (ok_) thread_ = std::thread([this] { server_->run(stop_); });
  }
  ~Server() { stop(); }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  int port() const { return server_->port(); }
  std::string address() const { return "127.0.0.1:" + std::to_string(port()); }
  engine::net::server::ServerCounters counters() const { return server_->counters(); }
  engine::net::server::RoomServer& get() { return *server_; }

 private:
  std::unique_ptr<engine::net::server::RoomServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  bool ok_ = false;
  std::string error_;
};

/// A client: an engine of its own with the online service installed.
struct Client {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 0, 1.0f / 60.0f};
  engine::net::OnlineNetwork* net = nullptr;

  explicit Client(const std::string& address, const std::string& nickname, double connect_seconds = 4.0) {
    engine::net::OnlineNetwork::Options o;
    o.server = address;
    o.connect_seconds = connect_seconds;
    o.first_retry_seconds = 0.3;
    auto service = std::make_unique<engine::net::OnlineNetwork>(engine, o);
    net = service.get();
    engine::net::Network::of(engine).install(std::move(service));
    net->set_nickname(nickname);
    net->set_offline_mode(false);
  }
  void step() { runner.step(); }
};

/// Steps every client (a frame each, then a millisecond's rest) until `done` or `seconds` of wall time.
inline bool pump(const std::vector<Client*>& clients, const std::function<bool()>& done, double seconds = 5.0) {
  const double end = engine::process_clock::wall_seconds() + seconds;
  while (engine::process_clock::wall_seconds() < end) {
    for (Client* c : clients) c->step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

/// Steps the clients for a while, whatever happens (to let messages that should not come, not come).
inline void settle(const std::vector<Client*>& clients, double seconds) {
  pump(clients, [] { return false; }, seconds);
}

/// A client with no service behind it: it sends the bytes a test gives it and keeps what it hears.
class RawClient {
 public:
  explicit RawClient(int port, const char* bind_host = nullptr) {
    engine::net::enet_library_ready();
    ENetAddress local{};
    if (bind_host) {
      enet_address_set_host_ip(&local, bind_host);
      local.port = 0;
    }
    host_ = enet_host_create(bind_host ? &local : nullptr, 1, engine::net::wire::kChannels, 0, 0);
    ENetAddress a{};
    enet_address_set_host_ip(&a, "127.0.0.1");
    a.port = static_cast<enet_uint16>(port);
    if (host_) peer_ = enet_host_connect(host_, &a, engine::net::wire::kChannels, 0);
  }
  ~RawClient() {
    if (peer_ && connected_) enet_peer_disconnect_now(peer_, 0);
    if (host_) enet_host_destroy(host_);
  }
  bool wait_connected(double seconds = 3.0) {
    pump_for(seconds, [&] { return connected_; });
    return connected_;
  }
  void send_bytes(const std::vector<std::uint8_t>& bytes, bool reliable = true) {
    if (!peer_) return;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer_, reliable ? 0 : 1, p) != 0) enet_packet_destroy(p);
    enet_host_flush(host_);
  }
  void send(const engine::net::wire::ClientMessage& m, bool reliable = true) { send_bytes(engine::net::wire::encode(m), reliable); }
  /// Services the socket until `done` or `seconds` pass.
  bool pump_for(double seconds, const std::function<bool()>& done = [] { return false; }) {
    const double end = engine::process_clock::wall_seconds() + seconds;
    while (engine::process_clock::wall_seconds() < end) {
      ENetEvent e;
      while (host_ && enet_host_service(host_, &e, 1) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) connected_ = true;
        if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
          connected_ = false;
          disconnected_ = true;
        }
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          auto d = engine::net::wire::decode_server(e.packet->data, e.packet->dataLength);
          if (d.message) heard.push_back(std::move(*d.message));
          enet_packet_destroy(e.packet);
        }
      }
      if (done()) return true;
    }
    return done();
  }
  template <typename T>
  const T* last() const {
    for (auto it = heard.rbegin(); it != heard.rend(); ++it)
      if (const T* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
  bool disconnected() const { return disconnected_; }

  std::vector<engine::net::wire::ServerMessage> heard;

 private:
  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  bool disconnected_ = false;
};

}  // namespace loopback
