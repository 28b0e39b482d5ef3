#pragma once
// The room server's benchmark: R rooms of N clients on loopback, the server in this process and
// the clients in a separate load process, each client streaming its object's pose at the tick rate
// and now and then a remote call to the others, as a player's client does in a match. Prints the
// server's CPU seconds per wall second, the messages it took in and sent out per second, and the
// relay latency (median and 99th percentile) that the load process measured, as one JSON line.
#include "engine/net/server/server_options.hpp"

#include <string>

namespace engine::net::server {

struct BenchOptions {
  ServerOptions server;
  int rooms = 1;
  int participants = 16;
  double seconds = 60.0;
  /// This program, started again as the load process.
  std::string program;
};

struct LoadOptions {
  std::string server;
  int rooms = 1;
  int participants = 16;
  int tick_hz = 30;
  double seconds = 60.0;
};

/// Runs the benchmark; answers the exit status.
int run_bench(const BenchOptions& options);
/// The load process: connects the clients, plays, and prints its measurements as one JSON line.
int run_load_process(const LoadOptions& options);

}  // namespace engine::net::server
