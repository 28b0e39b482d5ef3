// graylock-server: the room server of the arena's multiplayer, headless. See --help.
#include "engine/log.hpp"
#include "engine/net/server/load_bench.hpp"
#include "engine/net/server/room_server.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Status 2 covers a bad command line and also a table of calls that cannot be loaded, while
// kRunError is returned when the room server fails to start.
constexpr int kArgumentError = 2;
constexpr int kRunError = 1;

constexpr const char* kHelp = R"(graylock-server: hosts arena rooms over ENet (UDP).

  --listen HOST:PORT          where to listen (default 127.0.0.1:27960)
  --public-address HOST:PORT  the address clients are told to reach this server at (default: --listen)
  --region NAME               the region the lobby lists this server under (default "local")
  --max-rooms R               rooms this server holds at most (default 100)
  --tick HZ                   the server's tick, 1 to 240 (default 30)
  --directory none|redis://HOST:PORT
                              register in the fleet's directory (default none: a single server)
  --calls FILE                the table of remote calls it relays (default: the game's content)
  --seconds S                 stop after S seconds (default: run until stopped)
  --bench-rooms R             measure: R rooms of --participants clients each, on loopback, with
                              the clients in a separate load process, for --seconds (default 60);
                              prints server CPU per wall second, messages per second and the
                              99th-percentile relay latency as one JSON line
  --participants N            clients per room in --bench-rooms (default 16)
  --help                      print this text
)";

// Written by the signal handler and read by the serving code in main. A signal handler may touch
// little more than a lock-free atomic, so on_signal sets this flag and leaves the shutdown to the
// normal flow.
std::atomic<bool> g_stop{false};

void on_signal(int) { g_stop = true; }

// Accepts the text only when the whole of it is a number: from_chars stops at the first character
// it cannot use, so "30x" leaves end short of the text's end and gives nothing. Leading spaces and
// a leading plus sign are refused too.
template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct Options {
  engine::net::server::ServerOptions server;
  std::string calls_file;
  std::optional<double> seconds;
  // Read in two modes: it switches the benchmark on, and it tells a load process how many rooms to
  // fill.
  std::optional<int> bench_rooms;
  int participants = 16;
  bool help = false;
  std::string load_process;  // the hidden --load-process ADDRESS of a benchmark
};

// Returns the text of the first problem, or nothing on success. On a problem, `o` keeps whatever
// was stored before it. An option given twice keeps its last value, and --help does not end the
// loop, so a bad argument after it is still reported.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Takes the following argument as this option's value and moves `i` onto it, so the loop does
    // not read the value as an option of its own.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto whole = [&](int lo, int hi) -> std::optional<int> {
      const auto v = value();
      if (!v) return std::nullopt;
      const auto n = number<int>(*v);
      if (!n || *n < lo || *n > hi) return std::nullopt;
      return n;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--listen" || arg == "--public-address") {
      const auto v = value();
      // `hp` serves only to check the form; the address is stored as the text that was typed.
      engine::net::server::HostPort hp;
      if (!v || !engine::net::server::parse_host_port(std::string(*v), hp))
        return std::string(arg) + " needs HOST:PORT";
      (arg == "--listen" ? o.server.listen : o.server.public_address) = std::string(*v);
    } else if (arg == "--region") {
      const auto v = value();
      if (!v || v->empty() || v->size() > 32) return "--region needs a name of 1 to 32 characters";
      o.server.region = std::string(*v);
    } else if (arg == "--max-rooms") {
      const auto n = whole(1, 2000);
      if (!n) return "--max-rooms needs 1 to 2000 rooms";
      o.server.max_rooms = *n;
    } else if (arg == "--tick") {
      const auto n = whole(1, 240);
      if (!n) return "--tick needs 1 to 240 ticks a second";
      o.server.tick_hz = *n;
    } else if (arg == "--directory") {
      const auto v = value();
      if (!v) return "--directory needs none or redis://HOST:PORT";
      o.server.directory = std::string(*v);
    } else if (arg == "--calls") {
      const auto v = value();
      if (!v || v->empty()) return "--calls needs a file";
      o.calls_file = std::string(*v);
    } else if (arg == "--seconds") {
      const auto v = value();
      const auto s = v ? number<double>(*v) : std::nullopt;
      // Written as !(*s > 0.0) so that NaN, which from_chars accepts, fails as well. The upper
      // bound is seven days, 604800 seconds, and it also turns infinity away.
      if (!s || !(*s > 0.0) || *s > 7.0 * 24 * 3600) return "--seconds needs a number of seconds above 0";
      o.seconds = *s;
    } else if (arg == "--bench-rooms") {
      const auto n = whole(1, 1000);
      if (!n) return "--bench-rooms needs 1 to 1000 rooms";
      o.bench_rooms = *n;
    } else if (arg == "--participants") {
      const auto n = whole(2, 64);
      if (!n) return "--participants needs 2 to 64 clients a room";
      o.participants = *n;
    } else if (arg == "--load-process") {
      const auto v = value();
      if (!v) return "--load-process needs HOST:PORT";
      o.load_process = std::string(*v);
    } else {
      return "unknown argument '" + std::string(arg) + "' (try --help)";
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto problem = parse(argc, argv, options)) {
    std::fprintf(stderr, "graylock-server: %s\n", problem->c_str());
    return kArgumentError;
  }
  if (options.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  std::string error;
  const std::filesystem::path calls =
      options.calls_file.empty() ? engine::net::CallRules::default_file() : std::filesystem::path(options.calls_file);
  // Loaded before the mode is chosen, so a bad table ends the load process, the benchmark and the
  // plain server alike with status 2. Help is answered earlier and needs no table.
  auto rules = engine::net::CallRules::load(calls, &error);
  if (!rules) {
    std::fprintf(stderr, "graylock-server: %s\n", error.c_str());
    return kArgumentError;
  }
  options.server.calls = std::move(*rules);

  // Must be tested before bench_rooms: a load process takes its room count from --bench-rooms, so
  // with the order swapped it would start a benchmark instead of the load.
  if (!options.load_process.empty()) {
    engine::net::server::LoadOptions load;
    load.server = options.load_process;
    load.rooms = options.bench_rooms.value_or(1);
    load.participants = options.participants;
    load.tick_hz = options.server.tick_hz;
    load.seconds = options.seconds.value_or(60.0);
    return engine::net::server::run_load_process(load);
  }
  if (options.bench_rooms) {
    engine::net::server::BenchOptions bench;
    bench.server = options.server;
    bench.rooms = *options.bench_rooms;
    bench.participants = options.participants;
    bench.seconds = options.seconds.value_or(60.0);
    bench.program = argv[0];
    return engine::net::server::run_bench(bench);
  }

  // Installed before start, so a signal that arrives while the server is starting is already
  // recorded in g_stop instead of killing the process.
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  engine::net::server::RoomServer server(options.server);
  if (!server.start(&error)) {
    std::fprintf(stderr, "graylock-server: %s\n", error.c_str());
    return kRunError;
  }
  std::printf("graylock-server: listening on %s\n", server.options().listen.c_str());
  // When stdout is a pipe or a file it is buffered in full, so without the flush a program waiting
  // for this line might not see it while the server runs.
  std::fflush(stdout);
  if (options.seconds) {
    // Runs in slices of at most a quarter second so that g_stop is looked at between them. With
    // --seconds 0.6 the slices are 0.25, 0.25 and about 0.1.
    for (double left = *options.seconds; left > 0.0 && !g_stop; left -= 0.25) server.run_for(std::min(left, 0.25));
  } else {
    server.run(g_stop);
  }
  const auto c = server.counters();
  engine::log::info("room server: stopping; {} messages in, {} out, {} bad", c.received, c.sent, c.bad_input);
  return 0;
}
