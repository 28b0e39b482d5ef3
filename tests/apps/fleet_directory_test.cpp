// Two room servers and a Redis, started by the test on loopback: each server registers itself in
// Redis, a lobby connected to one of them lists the rooms of both, and a new room goes to the
// least-loaded server. Skipped, saying so, where redis-server is not installed.
#include "support/net_processes.hpp"
#include "support/tool_runner.hpp"

#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/net/network.hpp"
#include "engine/net/online_network.hpp"
#include "engine/process_clock.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using net_test::Process;

struct Lobby {
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 0, 1.0f / 60.0f};
  engine::net::OnlineNetwork* net = nullptr;

  Lobby(const std::string& address, const std::string& name) {
    engine::net::OnlineNetwork::Options o;
    o.server = address;
    auto service = std::make_unique<engine::net::OnlineNetwork>(engine, o);
    net = service.get();
    engine::net::Network::of(engine).install(std::move(service));
    net->set_nickname(name);
    net->set_offline_mode(false);
  }
};

bool pump(const std::vector<Lobby*>& lobbies, const std::function<bool()>& done, double seconds) {
  const double end = engine::process_clock::wall_seconds() + seconds;
  while (engine::process_clock::wall_seconds() < end) {
    for (Lobby* l : lobbies) l->runner.step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

bool redis_installed() { return test_support::run_tool({"redis-server", "--version"}).exit_code == 0; }

TEST(FleetDirectory, ALobbyListsTheRoomsOfEveryServerAndANewRoomGoesToTheLeastLoaded) {
  if (!redis_installed()) GTEST_SKIP() << "redis-server is not installed (bash scripts/setup.sh installs it)";
  test_support::TempFolder folder{"graylock-fleet"};
  const int redis_port = net_test::free_tcp_port();
  Process redis({"redis-server", "--port", std::to_string(redis_port), "--bind", "127.0.0.1", "--save", "",
                 "--appendonly", "no", "--dir", folder.path().string()},
                folder.path(), "redis");
  ASSERT_TRUE(redis.wait_for_text("Ready to accept connections", 10.0)) << redis.out();
  const std::string directory = "redis://127.0.0.1:" + std::to_string(redis_port);
  const int north_port = net_test::free_udp_port(), south_port = net_test::free_udp_port();
  const std::string north = "127.0.0.1:" + std::to_string(north_port), south = "127.0.0.1:" + std::to_string(south_port);
  Process north_server({net_test::server_binary(), "--listen", north, "--region", "north", "--directory", directory,
                        "--seconds", "60"},
                       folder.path(), "north");
  Process south_server({net_test::server_binary(), "--listen", south, "--region", "south", "--directory", directory,
                        "--seconds", "60"},
                       folder.path(), "south");
  ASSERT_TRUE(north_server.wait_for_text("listening on", 10.0)) << north_server.err();
  ASSERT_TRUE(south_server.wait_for_text("listening on", 10.0)) << south_server.err();

  // A room on each server, and a second one in the north.
  Lobby n1(north, "Nadia"), n2(north, "Noor"), s1(south, "Sven");
  ASSERT_TRUE(pump({&n1, &n2, &s1}, [&] { return n1.net->connected() && n2.net->connected() && s1.net->connected(); }, 10.0));
  // Each first room is made before the directory knows the other server, so it stays where it was asked.
  ASSERT_TRUE(n1.net->create_room({"North One", 8, true, true, {}}));
  ASSERT_TRUE(s1.net->create_room({"South One", 8, true, true, {}}));
  ASSERT_TRUE(n2.net->create_room({"North Two", 8, true, true, {}}));
  ASSERT_TRUE(pump({&n1, &n2, &s1}, [&] { return n1.net->in_room() && n2.net->in_room() && s1.net->in_room(); }, 10.0));

  Lobby lobby(north, "Lena");
  double next_ask = 0.0;
  auto both_listed = [&] {
    if (engine::process_clock::wall_seconds() >= next_ask) {
      next_ask = engine::process_clock::wall_seconds() + 0.5;
      lobby.net->request_room_list();
    }
    int found = 0;
    for (const auto& r : lobby.net->room_list()) found += r.name == "South One" || r.name == "North One" || r.name == "North Two";
    bool loads_known = false;
    for (const auto& s : lobby.net->server_list()) loads_known |= s.address == north && s.rooms == 2;
    return found == 3 && lobby.net->server_list().size() == 2 && loads_known;
  };
  ASSERT_TRUE(pump({&lobby, &n1, &n2, &s1}, both_listed, 15.0));
  for (const auto& r : lobby.net->room_list()) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.server, r.name == "South One" ? south : north);
    EXPECT_EQ(r.region, r.name == "South One" ? "south" : "north");
    EXPECT_EQ(r.players, 1);
  }

  // The lobby is on the north server, which holds two rooms; the south holds one.
  ASSERT_TRUE(lobby.net->create_room({"Lena's Room", 8, true, true, {}}));
  ASSERT_TRUE(pump({&lobby, &n1, &n2, &s1}, [&] { return lobby.net->in_room(); }, 10.0));
  EXPECT_EQ(lobby.net->server_address(), south);

  // A room of another server is joined there.
  Lobby joiner(north, "Jon");
  ASSERT_TRUE(pump({&joiner}, [&] { return joiner.net->connected(); }, 10.0));
  joiner.net->request_room_list();
  ASSERT_TRUE(pump({&joiner}, [&] { return joiner.net->room_list().size() >= 3; }, 10.0));
  for (const auto& r : joiner.net->room_list())
    if (r.name == "South One") ASSERT_TRUE(joiner.net->join_room(r));
  ASSERT_TRUE(pump({&joiner, &s1}, [&] { return joiner.net->in_room() && s1.net->room()->players.size() == 2; }, 10.0));
  EXPECT_EQ(joiner.net->server_address(), south);
}

}  // namespace
