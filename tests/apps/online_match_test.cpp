// Online matches as separate programs on loopback: graylock-server and two headless clients with
// bots. Both clients see the same roster, statistics, shots, reloads and grenades; a human takes
// a bot's place, and a bot takes back the place of a player who leaves; a client that joins
// mid-match is sent the statistics; the master leaves and the other client takes the bots on with
// the statistics intact; and through a relay that loses a tenth of the datagrams and holds each
// for 100 ms, the statistics still come out the same.
#include "support/net_processes.hpp"
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using net_test::Process;
using Stats = std::map<std::string, std::tuple<std::string, int, int, int>>;

/// Seconds of each match: long enough for bots to find each other and fight (the first shots come
/// after about ten seconds), short enough for the suite.
constexpr int kMatchSeconds = 20;
/// Calls a client may hear or miss around its own arrival.
constexpr std::uint64_t kArrivalMargin = 4;

Stats stats_of(const nlohmann::json& report) {
  Stats out;
  for (const auto& b : report.at("bot_stats"))
    out[b.at("name").get<std::string>()] = {b.at("team").get<std::string>(), b.at("kills").get<int>(),
                                            b.at("deaths").get<int>(), b.at("score").get<int>()};
  return out;
}

/// How many calls of `name` a client's report says it sent to others or heard from them.
std::uint64_t tally(const nlohmann::json& report, const char* name, const char* way) {
  if (!report.contains("calls") || !report.at("calls").contains(name)) return 0;
  return report.at("calls").at(name).value(way, std::uint64_t{0});
}

/// The shots, reloads and grenades of the master's bots that the other client saw: every one the
/// master sent while the other client was in the room, give or take those sent in the moment the
/// other client arrived (the master hears of it a moment after the server).
void expect_same_actions(const nlohmann::json& master, const nlohmann::json& other) {
  EXPECT_GT(tally(master, "RpcFire", "sent"), 0u) << "the bots fired no shot";
  for (const char* call : {"RpcFire", "RpcReload", "FireGrenadeRPC"}) {
    SCOPED_TRACE(call);
    const std::uint64_t sent = tally(master, call, "sent"), heard = tally(other, call, "heard");
    EXPECT_LE(heard, sent + kArrivalMargin);
    EXPECT_GE(heard + kArrivalMargin, sent);
  }
}

struct OnlineMatch : ::testing::Test {
  test_support::TempFolder folder{"graylock-online"};
  std::unique_ptr<Process> server;
  int port = 0;

  void start_server(std::vector<std::string> extra = {}) {
    port = net_test::free_udp_port();
    std::vector<std::string> args{net_test::server_binary(), "--listen", "127.0.0.1:" + std::to_string(port), "--seconds", "120"};
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<Process>(args, folder.path(), "server");
    ASSERT_TRUE(server->wait_for_text("listening on", 10.0)) << server->err();
  }

  std::unique_ptr<Process> client(const std::string& name, const std::string& team, bool create, int via_port = 0,
                                  std::vector<std::string> extra = {}) {
    const std::filesystem::path data = folder.path() / name;
    std::vector<std::string> args{net_test::graylock_binary(), "--data-dir", data.string(), "--headless", "--arena", "tdm",
                                  "--level", "2", "--skill", "4", "--seconds", std::to_string(kMatchSeconds),
                                  "--server", "127.0.0.1:" + std::to_string(via_port ? via_port : port),
                                  "--room", "Harbour", "--name", name, "--team", team, "--seed", create ? "1" : "2"};
    if (create) args.push_back("--create");
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<Process>(args, folder.path(), name);
  }

  static nlohmann::json finished(Process& p) {
    EXPECT_EQ(p.wait(kMatchSeconds + 40.0), 0) << p.err();
    const nlohmann::json r = p.result();
    const bool good = r.is_object() && !r.contains("error") && r.contains("bot_stats");
    const std::string err = p.err();
    EXPECT_TRUE(good) << p.out() << "\n... " << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
    return good ? r : nlohmann::json::object({{"bot_stats", nlohmann::json::array()}, {"teams", nullptr}, {"players", nlohmann::json::array()}});
  }
};

TEST_F(OnlineMatch, TwoClientsSeeTheSameBotsAndEachHumanTakesABotsPlace) {
  start_server();
  auto a = client("Alpha", "Delta", true);
  ASSERT_TRUE(a->wait_for_text("in the room", 15.0)) << a->err();
  auto b = client("Bravo", "Recon", false);
  const nlohmann::json ra = finished(*a), rb = finished(*b);
  EXPECT_TRUE(ra.value("master", false));
  EXPECT_FALSE(rb.value("master", true));
  EXPECT_TRUE(rb.value("finished", false));
  // A room of 8 has 4 places a team; each human took one from a bot.
  const Stats sa = stats_of(ra), sb = stats_of(rb);
  EXPECT_EQ(sa.size(), 6u);
  int delta = 0;
  for (const auto& [name, s] : sa) delta += std::get<0>(s) == "Delta";
  EXPECT_EQ(delta, 3);
  EXPECT_EQ(sa, sb);
  EXPECT_EQ(ra.at("teams"), rb.at("teams"));
  EXPECT_EQ(rb.at("players").size(), 2u);
  EXPECT_NE(b->err().find("bot remove"), std::string::npos);  // the bot that gave Bravo its place
  expect_same_actions(ra, rb);
}

TEST_F(OnlineMatch, AClientJoiningMidMatchIsSentTheStatistics) {
  start_server();
  auto a = client("Alpha", "Delta", true);
  ASSERT_TRUE(a->wait_for_text("in the room", 15.0)) << a->err();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  auto b = client("Bravo", "Recon", false);
  ASSERT_TRUE(b->wait_for_text("Received bot info count: 7", 20.0)) << b->err();
  const nlohmann::json ra = finished(*a), rb = finished(*b);
  EXPECT_EQ(stats_of(ra), stats_of(rb));
  EXPECT_EQ(ra.at("teams"), rb.at("teams"));
  expect_same_actions(ra, rb);
}

TEST_F(OnlineMatch, TheMasterLeavesAndTheOtherClientTakesTheBotsOn) {
  start_server();
  auto a = client("Alpha", "Delta", true, 0, {"--leave-after", "5"});
  ASSERT_TRUE(a->wait_for_text("in the room", 15.0)) << a->err();
  auto b = client("Bravo", "Recon", false);
  const nlohmann::json ra = finished(*a), rb = finished(*b);
  EXPECT_TRUE(ra.value("left", false));
  EXPECT_TRUE(rb.value("became_master", false));
  EXPECT_TRUE(rb.value("master", false));
  EXPECT_TRUE(rb.value("finished", false));  // the match went on to its end
  // Every bot the master counted is still there with at least what it had; the master's own
  // place went to a fresh bot.
  const Stats sa = stats_of(ra), sb = stats_of(rb);
  for (const auto& [name, s] : sa) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sb.count(name));
    EXPECT_EQ(std::get<0>(sb.at(name)), std::get<0>(s));
    EXPECT_GE(std::get<1>(sb.at(name)), std::get<1>(s));
    EXPECT_GE(std::get<2>(sb.at(name)), std::get<2>(s));
  }
  EXPECT_EQ(sb.size(), sa.size() + 1);
}

TEST_F(OnlineMatch, APlayerWhoLeavesIsReplacedByABot) {
  start_server();
  auto a = client("Alpha", "Delta", true);
  ASSERT_TRUE(a->wait_for_text("in the room", 15.0)) << a->err();
  auto b = client("Bravo", "Recon", false, 0, {"--leave-after", "5"});
  const nlohmann::json rb = finished(*b), ra = finished(*a);
  EXPECT_TRUE(rb.value("left", false));
  EXPECT_TRUE(ra.value("finished", false));
  EXPECT_EQ(ra.at("players").size(), 1u);
  // Bravo's place on Recon went back to a bot: the room of 8 is full again, 4 a team.
  const Stats sa = stats_of(ra);
  EXPECT_EQ(sa.size(), 7u);
  int recon = 0;
  for (const auto& [name, s] : sa) recon += std::get<0>(s) == "Recon";
  EXPECT_EQ(recon, 4);
}

TEST_F(OnlineMatch, UnderLossAndDelayTheStatisticsStillConverge) {
  // The relay stands between both clients and the server, so the server names it as its address.
  port = net_test::free_udp_port();
  net_test::LossyRelay relay(port, 0.10, 0.100);
  std::vector<std::string> args{net_test::server_binary(), "--listen", "127.0.0.1:" + std::to_string(port),
                                "--public-address", "127.0.0.1:" + std::to_string(relay.port()), "--seconds", "120"};
  server = std::make_unique<Process>(args, folder.path(), "server");
  ASSERT_TRUE(server->wait_for_text("listening on", 10.0)) << server->err();
  auto a = client("Alpha", "Delta", true, relay.port());
  ASSERT_TRUE(a->wait_for_text("in the room", 20.0)) << a->err();
  auto b = client("Bravo", "Recon", false, relay.port());
  const nlohmann::json ra = finished(*a), rb = finished(*b);
  EXPECT_EQ(stats_of(ra), stats_of(rb));
  EXPECT_EQ(ra.at("teams"), rb.at("teams"));
  EXPECT_EQ(rb.at("players").size(), 2u);
  expect_same_actions(ra, rb);  // the calls are sent reliably, so the relay's losses are made good
  EXPECT_GT(relay.dropped(), 0u);
}

}  // namespace
