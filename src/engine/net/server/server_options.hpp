#pragma once
// How a room server runs: where it listens, what it tells the fleet, how many rooms it holds, its
// tick, and the limits it holds every client to.
#include "engine/net/call_rules.hpp"

#include <string>

namespace engine::net::server {

struct GuardLimits {
  /// Messages a client may send in one second before the rest of that second is dropped.
  int messages_per_second = 400;
  /// Property writes (player and room) a client may send in one second.
  int property_writes_per_second = 60;
  /// Bad messages within `bad_input_window` seconds after which the client is disconnected.
  int bad_input_limit = 20;
  double bad_input_window = 10.0;
  /// Seconds a new connection has to say hello.
  double handshake_seconds = 5.0;
  /// Connections from one address that have not said hello yet; more are refused at once.
  int pending_per_address = 8;
  /// Keys a player, or a room, may hold.
  int properties_per_player = 32;
  int properties_per_room = 64;
  /// Objects one player, and one room, may have at once.
  int views_per_player = 256;
  int views_per_room = 4096;
  /// Buffered calls a room keeps for later joiners.
  int buffered_calls_per_room = 1024;
};

struct ServerOptions {
  /// "host:port" to listen on.
  std::string listen = "127.0.0.1:27960";
  /// The address clients are told to reach this server at (the listen address when empty).
  std::string public_address;
  std::string region = "local";
  int max_rooms = 100;
  int tick_hz = 30;
  /// "none", or "redis://host:port" for the fleet's directory.
  std::string directory = "none";
  CallRules calls;
  GuardLimits limits;
  /// ENet connection slots (0: enough for every room full, and some to spare).
  int max_connections = 0;

  const std::string& advertised() const { return public_address.empty() ? listen : public_address; }
};

/// "host:port" split; nothing when it is not of that form (the port 1 to 65535).
struct HostPort {
  std::string host;
  int port = 0;
};
bool parse_host_port(const std::string& text, HostPort& out);

}  // namespace engine::net::server
