#pragma once
// graylock-server's heart: many rooms in one process over ENet. It greets clients (refusing
// another protocol version), lists and creates rooms, seats players in order of joining, keeps
// each room's properties and objects, relays remote calls and object poses after checking them,
// keeps buffered calls for later joiners, hands the master's part on when the master leaves, and
// drops clients that go quiet.
//
// Every datagram is untrusted. A buffer that fails the verifier, a message of an unknown kind, a
// text over its limit, a room, player or object that does not exist or is someone else's, a call
// that is not in the call table or that only the master may send, and floods of messages,
// property writes or connections are each dropped and counted; nothing of it reaches another
// player or another room, and a client that keeps sending them is disconnected.
#include "engine/net/server/server_options.hpp"
#include "engine/net/server/server_room.hpp"
#include "engine/net/wire/wire_codec.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace engine::net::server {

class FleetDirectory;

/// What the server has counted since it started.
struct ServerCounters {
  std::uint64_t received = 0;
  /// Messages sent to clients (one relayed call to five players counts five).
  std::uint64_t sent = 0;
  std::uint64_t relayed_calls = 0;
  std::uint64_t relayed_poses = 0;
  std::uint64_t bad_input = 0;
  std::uint64_t disconnected_for_bad_input = 0;
  std::uint64_t refused_connections = 0;
  std::uint64_t connections = 0;
  /// Bad input by what was wrong ("verifier", "unknown kind", "limits", "room", "player",
  /// "object", "call", "master only", "flood", "property flood", "connection flood", ...).
  std::map<std::string, std::uint64_t> bad_by_kind;
};

struct Client {
  std::uint32_t id = 0;
  _ENetPeer* peer = nullptr;
  std::uint32_t address = 0;
  double connected_at = 0.0;
  bool greeted = false;
  bool closing = false;
  std::string nickname = "Player";
  wire::RoomId room = 0;
  ActorNumber actor = kNoActor;
  // Flood guards: counts in the current one-second window.
  double window_start = 0.0;
  int window_messages = 0;
  int window_properties = 0;
  std::deque<double> bad_times;
  std::set<std::string> logged;
};

class RoomServer {
 public:
  explicit RoomServer(ServerOptions options);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  /// Opens the socket (and the directory); false with `error` set when it cannot.
  bool start(std::string* error);
  /// Serves until `stop` is set (checked at least every tick).
  void run(const std::atomic<bool>& stop);
  /// Serves for up to `seconds` of wall time (tests step a server this way).
  void run_for(double seconds);

  /// A copy of the counters (safe from another thread).
  ServerCounters counters() const;
  int room_count() const;
  int client_count() const;
  /// The port it listens on (useful after listening on port 0).
  int port() const;
  /// The time this process holds a relayed message, from taking its batch off the socket to
  /// sending it on: the `p` quantile in milliseconds, over every relayed message since `reset`.
  double hold_percentile_ms(double p) const;
  void reset_hold_times() { hold_.fill(0); }
  const ServerOptions& options() const { return options_; }

 private:
  // --- The loop ---
  void serve_once(int timeout_ms);
  void tick();
  void on_connect(_ENetPeer* peer);
  void on_receive(_ENetPeer* peer, const std::uint8_t* data, std::size_t size, int channel);
  void on_disconnect(_ENetPeer* peer);
  void close(Client& client, std::uint32_t code, const std::string& reason);

  // --- Guards ---
  /// Counts bad input from `client`; disconnects a client that keeps sending it.
  void bad(Client& client, const std::string& kind, const std::string& what);
  bool within_message_rate(Client& client);
  bool within_property_rate(Client& client);

  // --- Sending ---
  void send(Client& client, const wire::ServerMessage& message, bool reliable = true);
  /// One encoded packet to each member of the room that `pick` answers true for.
  void send_to(ServerRoom& room, const wire::ServerMessage& message, const std::function<bool(const RoomMember&)>& pick,
               bool reliable = true);

  // --- Lobby ---
  void handle(Client& client, const wire::ClientMessage& message);
  void on_hello(Client& client, const wire::msg::Hello& m);
  void on_list_rooms(Client& client);
  void on_create_room(Client& client, const wire::msg::CreateRoom& m);
  void on_join_room(Client& client, const wire::msg::JoinRoom& m);
  void seat(Client& client, ServerRoom& room);
  void leave_room(Client& client, bool tell_client);

  // --- In a room (room_server_rooms.cpp) ---
  ServerRoom* room_of(Client& client, wire::RoomId claimed);
  void on_player_properties(Client& client, const wire::msg::SetPlayerProperties& m);
  void on_room_properties(Client& client, const wire::msg::SetRoomProperties& m);
  void on_room_flags(Client& client, const wire::msg::SetRoomFlags& m);
  void on_set_master(Client& client, const wire::msg::SetMaster& m);
  void on_spawn(Client& client, const wire::msg::Spawn& m);
  void on_despawn(Client& client, const wire::msg::Despawn& m);
  void on_call(Client& client, const wire::msg::Call& m);
  void on_poses(Client& client, const wire::msg::Poses& m);
  void hand_over_master(ServerRoom& room);
  bool apply_properties(Properties& target, const Properties& changed, int limit);

  double now() const;
  std::vector<wire::RoomInfo> listed_rooms() const;

  ServerOptions options_;
  _ENetHost* host_ = nullptr;
  std::unique_ptr<FleetDirectory> directory_;
  std::unordered_map<std::uint32_t, std::unique_ptr<Client>> clients_;
  std::uint32_t next_client_ = 1;
  std::map<wire::RoomId, ServerRoom> rooms_;
  std::map<std::string, wire::RoomId, std::less<>> room_names_;
  wire::RoomId next_room_ = 1;
  double next_tick_ = 0.0;
  double next_publish_ = 0.0;
  double started_ = 0.0;
  /// Relayed messages by how long their batch took, in tenths of a millisecond (the last: longer).
  std::array<std::uint64_t, 1001> hold_{};
  std::uint64_t relayed_in_batch_ = 0;
  mutable std::mutex counters_mutex_;
  ServerCounters counters_;
  std::atomic<int> room_count_{0};
  std::atomic<int> client_count_{0};
};

}  // namespace engine::net::server
