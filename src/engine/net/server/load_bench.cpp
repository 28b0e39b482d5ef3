/*
 * Measures a room server under many rooms of simulated players and prints the result as one line
 * of JSON. run_bench() runs the server in its own process and starts a separate load process, so
 * that the processor time of each side can be read apart. In the load process, run_load_process()
 * shares the rooms out over threads, and each thread drives its clients in play() with its own
 * ENet host and histogram. The two processes talk through a temporary file holding the load's
 * standard output: the text "load: playing" starts the measurement, and the last line carries the
 * client-side figures into the report.
 */
#include "engine/net/server/load_bench.hpp"

#include "engine/log.hpp"
#include "engine/net/enet_library.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/server/room_server.hpp"
#include "engine/net/wire/wire_codec.hpp"

#include <enet/enet.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

// Handed to posix_spawn() so that the load process inherits this environment; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace engine::net::server {
namespace {

using namespace engine::net::wire;

// A steady clock, so differences are not disturbed when the system time is set. Its origin is
// arbitrary, so only differences mean anything.
double now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// User and system time of all threads of this process together. Divided by wall time it gives busy
// cores: 3 s of it over 2 s is 1.5.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

/// Latencies in tenths of a millisecond, up to a second.
struct Histogram {
  // Bucket 10000 collects everything of one second or more. A latency of 0.01234 s becomes 123.4
  // and lands in bucket 123, read back as 12.3 ms.
  std::array<std::uint64_t, 10001> buckets{};
  std::uint64_t count = 0;
  void add(double seconds) {
    // Clamped before the cast, because converting a negative or oversized double to an unsigned
    // integer is undefined.
    const auto b = static_cast<std::size_t>(std::clamp(seconds * 10000.0, 0.0, 10000.0));
    ++buckets[b];
    ++count;
  }
  void merge(const Histogram& o) {
    for (std::size_t i = 0; i < buckets.size(); ++i) buckets[i] += o.buckets[i];
    count += o.count;
  }
  // Walks up the buckets until the wanted rank is reached and answers that bucket's lower edge.
  // With p = 0.5 and 5 samples, 2.5 rounds up to the third lowest. No samples give 0.
  double percentile(double p) const {
    if (count == 0) return 0.0;
    const auto target = static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(count)));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      seen += buckets[i];
      if (seen >= target) return static_cast<double>(i) / 10.0;  // milliseconds
    }
    return 1000.0;
  }
};

// One simulated player. Its progress shows in its fields: a peer, then greeted, then asked, then a
// nonzero room_id, and play() takes the next step from whichever is set. The phase serves both as
// a number in the nickname and as the angle of its movement.
struct BenchClient {
  ENetPeer* peer = nullptr;
  int room = 0;
  bool creator = false;
  bool greeted = false;
  bool asked = false;
  RoomId room_id = 0;
  ActorNumber actor = kNoActor;
  ViewId view = kNoView;
  double next_pose = 0.0;
  double next_call = 0.0;
  float phase = 0.0f;
};

void send(ENetPeer* peer, const ClientMessage& m, bool reliable) {
  const Bytes bytes = encode(m);
  ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  // ENet takes ownership of the packet only when the send succeeds; after a failure it must be
  // destroyed here.
  if (enet_peer_send(peer, reliable ? kReliableChannel : kPoseChannel, p) != 0) enet_packet_destroy(p);
}

// The creator and the joiners of a room must arrive at the same name, so both take it from here.
std::string room_name(int room) { return fmt::format("bench {}", room); }

/// One thread's share of the clients: connects them, seats them, and plays until `end`.
void play(const LoadOptions& o, int first_room, int rooms, std::atomic<int>& seated, const std::atomic<double>& start,
          Histogram& latency, std::atomic<bool>& failed, std::atomic<int>& disconnects) {
  ENetHost* host = enet_host_create(nullptr, static_cast<std::size_t>(rooms * o.participants), kChannels, 0, 0);
  HostPort hp;
  ENetAddress server{};
  // The server must be given as a numeric address; enet_address_set_host_ip() looks up no host
  // names.
  if (!host || !parse_host_port(o.server, hp) || enet_address_set_host_ip(&server, hp.host.c_str()) != 0) {
    failed = true;
    return;
  }
  server.port = static_cast<enet_uint16>(hp.port);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
  enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
  // Sized once and not grown afterwards, because each peer's data pointer refers to an element of
  // this vector.
  std::vector<BenchClient> clients(static_cast<std::size_t>(rooms * o.participants));
  for (std::size_t i = 0; i < clients.size(); ++i) {
    BenchClient& c = clients[i];
    // With first_room 4 and 8 participants, client 17 goes to room 4 + 17 / 8 = 6, and client 16
    // is that room's creator.
    c.room = first_room + static_cast<int>(i) / o.participants;
    c.creator = i % static_cast<std::size_t>(o.participants) == 0;
    c.phase = static_cast<float>(i);
  }
  // Players arrive over a few seconds, not in one burst that no socket buffer holds.
  std::size_t connected = 0;
  // Needs no lock: a room's clients all belong to one thread, so only this thread reads or writes
  // its flags. Indexes count from first_room.
  std::vector<bool> room_made(static_cast<std::size_t>(rooms), false);
  const double period = 1.0 / std::max(1, o.tick_hz);
  double end = 0.0;
  while (!failed) {
    const double t = now();
    const double started = start.load();
    // The end is fixed once the main thread sets start. Until then the clients already play, but
    // their latencies are not recorded.
    if (started > 0.0 && end == 0.0) end = started + o.seconds;
    if (end > 0.0 && t >= end) break;
    for (int n = 0; n < 4 && connected < clients.size(); ++n, ++connected) {
      BenchClient& c = clients[connected];
      c.peer = enet_host_connect(host, &server, kChannels, 0);
      if (!c.peer) {
        failed = true;
        break;
      }
      c.peer->data = &c;
    }
    ENetEvent e;
    // Waits at most 1 ms for a first event; enet_host_check_events() below then drains what is
    // already queued without waiting.
    int got = enet_host_service(host, &e, 1);
    while (got > 0) {
      auto* c = static_cast<BenchClient*>(e.peer->data);
      if (e.type == ENET_EVENT_TYPE_CONNECT && c) {
        send(c->peer, msg::Hello{kProtocolVersion, fmt::format("load{}", c->phase)}, true);
      } else if (e.type == ENET_EVENT_TYPE_RECEIVE && c) {
        auto d = decode_server(e.packet->data, e.packet->dataLength);
        enet_packet_destroy(e.packet);
        if (d.message) {
          if (std::holds_alternative<msg::Welcome>(*d.message)) {
            c->greeted = true;
          } else if (auto* j = std::get_if<msg::RoomJoined>(&*d.message)) {
            c->room_id = j->room;
            c->actor = j->actor;
            // The first view after the start of the actor's own range, so clients in one room do
            // not pick the same view.
            c->view = j->actor * NetObject::kViewsPerActor + 1;
            send(c->peer, msg::Spawn{c->room_id, ViewInfo{c->view, c->actor, "PlayerTemplate", {}, glm::quat(1, 0, 0, 0)}, false},
                 true);
            // Set only when the creator's RoomJoined arrives, so no joiner asks for a room that
            // does not exist yet.
            if (c->creator) room_made[static_cast<std::size_t>(c->room - first_room)] = true;
            ++seated;
          } else if (auto* call = std::get_if<msg::CallRelayed>(&*d.message); call && started > 0.0 && call->sent_at > 0.0) {
            // The time from the sender's stamp to arrival here, through the server. Sender and
            // receiver are both in this process, so they read the same clock.
            latency.add(now() - call->sent_at);
          } else if (auto* poses = std::get_if<msg::PosesRelayed>(&*d.message); poses && started > 0.0 && poses->sent_at > 0.0) {
            latency.add(now() - poses->sent_at);
          }
        }
      } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
        ++disconnects;
      } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        enet_packet_destroy(e.packet);
      }
      got = enet_host_check_events(host, &e);
    }
    // Read again because handling events took time; poses and calls are stamped with this value,
    // and an older one would inflate the latencies.
    const double t2 = now();
    for (BenchClient& c : clients) {
      if (!c.peer || !c.greeted) continue;
      if (!c.asked) {
        // The room's first client makes it; the others join once it exists.
        if (c.creator) {
          send(c.peer, msg::CreateRoom{room_name(c.room), o.participants, true, true, {}}, true);
          c.asked = true;
        } else if (room_made[static_cast<std::size_t>(c.room - first_room)]) {
          send(c.peer, msg::JoinRoom{room_name(c.room)}, true);
          c.asked = true;
        }
        continue;
      }
      if (c.room_id == 0 || t2 < c.next_pose) continue;
      // Adding the period keeps the rate steady despite small delays, and the second term limits
      // catching up. At 20 Hz, a pose due at 10.05 but sent at 12.00 sets the next to 11.95, so
      // one extra pose follows at once instead of about forty.
      c.next_pose = std::max(c.next_pose + period, t2 - period);
      // A player's client: its body's pose every tick, and now and then a shot for the others.
      c.phase += 0.1f;
      send(c.peer,
           msg::Poses{c.room_id, {Pose{c.view, {std::sin(c.phase) * 5.0f, 0.0f, std::cos(c.phase) * 5.0f}, glm::quat(1, 0, 0, 0)}}, t2},
           false);
      if (t2 >= c.next_call) {
        // At most one call each half second, and only in a pass where a pose is due as well.
        c.next_call = t2 + 0.5;
        send(c.peer, msg::Call{c.room_id, c.view, "RpcFire", CallTarget::others(), {glm::vec3(1.0f), glm::vec3(2.0f)}, t2}, true);
      }
    }
    // Sends what was queued in this pass now rather than at the next service call, which would add
    // to the measured latency.
    enet_host_flush(host);
  }
  for (BenchClient& c : clients)
    if (c.peer) enet_peer_disconnect_now(c.peer, 0);
  enet_host_destroy(host);
}

}  // namespace

int run_load_process(const LoadOptions& o) {
  if (!enet_library_ready()) return 1;
  // One thread for every four rooms, between 1 and 8: 3 rooms get one thread, 10 get two and 34
  // get eight.
  const int threads = std::clamp(o.rooms / 4, 1, 8);
  std::atomic<int> seated{0};
  std::atomic<double> start{0.0};
  std::atomic<bool> failed{false};
  std::atomic<int> disconnects{0};
  std::vector<Histogram> latency(static_cast<std::size_t>(threads));
  std::vector<std::thread> workers;
  int room = 0;
  for (int i = 0; i < threads; ++i) {
    // The first threads take the remainder: 34 rooms over 8 threads give two threads 5 rooms and
    // six threads 4. The running room number keeps the ranges apart.
    const int share = o.rooms / threads + (i < o.rooms % threads ? 1 : 0);
    workers.emplace_back(play, std::cref(o), room, share, std::ref(seated), std::cref(start),
                         std::ref(latency[static_cast<std::size_t>(i)]), std::ref(failed), std::ref(disconnects));
    room += share;
  }
  const int everyone = o.rooms * o.participants;
  const double deadline = now() + 60.0;
  while (seated.load() < everyone && !failed && now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Taken before play starts; if the minute runs out first, the run still goes ahead and reports
  // all_seated as false.
  const bool all_seated = seated.load() == everyone;
  // Everyone plays a second before the measured time starts.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double cpu0 = cpu_seconds();
  start = now();
  // run_bench() searches the output for this exact text. The flush is needed because output to a
  // file is buffered and would otherwise appear only much later.
  std::printf("load: playing\n");
  std::fflush(stdout);
  // After the joins no thread writes to the histograms, so they can be merged without a lock.
  for (std::thread& w : workers) w.join();
  const double wall = now() - start.load();
  const double cpu = cpu_seconds() - cpu0;
  Histogram all;
  for (const Histogram& h : latency) all.merge(h);
  const nlohmann::json out{{"seated", seated.load()},  {"all_seated", all_seated},         {"failed", failed.load()},
                           {"disconnects", disconnects.load()},
                           {"samples", all.count},     {"latency_p50_ms", all.percentile(0.5)},
                           {"latency_p99_ms", all.percentile(0.99)}, {"load_cpu_per_wall_second", wall > 0 ? cpu / wall : 0.0}};
  // Must stay the last line printed, and a single one: run_bench() parses the last non-empty line.
  std::printf("%s\n", out.dump().c_str());
  return all_seated && !failed ? 0 : 1;
}

int run_bench(const BenchOptions& b) {
  ServerOptions options = b.server;
  // Port 0 lets the system choose a free port, which server.port() reports once the server has
  // started.
  options.listen = "127.0.0.1:0";
  options.max_rooms = std::max(options.max_rooms, b.rooms);
  options.max_connections = b.rooms * b.participants + 64;
  // A load process opens many connections at once from one address.
  options.limits.pending_per_address = b.rooms * b.participants + 1;
  options.directory = "none";
  RoomServer server(options);
  std::string error;
  if (!server.start(&error)) {
    std::fprintf(stderr, "graylock-server: %s\n", error.c_str());
    return 1;
  }
  const std::string address = fmt::format("127.0.0.1:{}", server.port());
  // The process id keeps benches running at the same time out of each other's files.
  const std::filesystem::path out = std::filesystem::temp_directory_path() / fmt::format("graylock-load-{}.out", ::getpid());
  const std::vector<std::string> args{b.program, "--load-process", address, "--bench-rooms", std::to_string(b.rooms),
                                      "--participants", std::to_string(b.participants), "--tick",
                                      std::to_string(options.tick_hz), "--seconds", std::to_string(b.seconds)};
  std::vector<char*> argv;
  // argv only points into the strings of args, which therefore has to stay alive and unchanged
  // until the spawn.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 is the child's standard output; opening the file there, emptied first, captures
  // all that the load prints.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const std::string load_before = load_average();
  if (posix_spawn(&pid, b.program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "graylock-server: the load process could not be started\n");
    return 1;
  }
  posix_spawn_file_actions_destroy(&actions);

  // Serve until the load says it plays, then measure for the bench's seconds.
  auto load_says = [&](const char* text) {
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(text) != std::string::npos;
  };
  // Longer than the load's own 60 s of seating plus its second of play, so a load that gives up on
  // seating can still announce itself.
  const double seat_deadline = now() + 90.0;
  while (!load_says("load: playing") && now() < seat_deadline) server.run_for(0.05);
  // The message rates are differences between two snapshots, which leaves out the traffic of
  // connecting and seating. The hold times are reset for the same reason.
  const ServerCounters c0 = server.counters();
  server.reset_hold_times();
  const double cpu0 = cpu_seconds();
  const double t0 = now();
  server.run_for(b.seconds);
  const double wall = now() - t0;
  const double cpu = cpu_seconds() - cpu0;
  const ServerCounters c1 = server.counters();
  // Read before the wait below, which goes on serving and would mix the end of the run into the
  // figures.
  const double hold_p50 = server.hold_percentile_ms(0.5), hold_p99 = server.hold_percentile_ms(0.99);
  // The server keeps serving while the load finishes, and waitpid() also collects the ended child
  // so that it does not linger.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) server.run_for(0.05);
  std::ifstream in(out);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  std::filesystem::remove(out);
  // With exceptions turned off, an empty or broken line yields a value that is not an object, and
  // the report then carries an error instead.
  const nlohmann::json load = nlohmann::json::parse(last, nullptr, false);
  nlohmann::json report{{"rooms", b.rooms},
                        {"participants", b.participants},
                        {"tick", options.tick_hz},
                        {"seconds", wall},
                        {"server_cpu_per_wall_second", wall > 0 ? cpu / wall : 0.0},
                        {"messages_in_per_second", wall > 0 ? static_cast<double>(c1.received - c0.received) / wall : 0.0},
                        {"messages_out_per_second", wall > 0 ? static_cast<double>(c1.sent - c0.sent) / wall : 0.0},
                        {"bad_input", c1.bad_input},
                        {"server_hold_p50_ms", hold_p50},
                        {"server_hold_p99_ms", hold_p99},
                        {"load_average_before", load_before},
                        {"load_average_after", load_average()}};
  if (load.is_object()) {
    report["relay_latency_p50_ms"] = load.value("latency_p50_ms", 0.0);
    report["relay_latency_p99_ms"] = load.value("latency_p99_ms", 0.0);
    report["latency_samples"] = load.value("samples", 0);
    report["load_cpu_per_wall_second"] = load.value("load_cpu_per_wall_second", 0.0);
    report["all_seated"] = load.value("all_seated", false);
    report["seated"] = load.value("seated", 0);
    report["load_failed"] = load.value("failed", false);
    report["load_disconnects"] = load.value("disconnects", 0);
  } else {
    report["error"] = "the load process gave no result";
  }
  std::printf("%s\n", report.dump().c_str());
  // The exit status is 0 only when the load gave a result and every client was seated.
  return report.contains("error") || !report.value("all_seated", false) ? 1 : 0;
}

}  // namespace engine::net::server
