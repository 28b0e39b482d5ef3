// The room server under hostile input: each kind of bad datagram is dropped and counted, nothing
// of it reaches the other player in the room, a client that keeps at it is disconnected, and a
// legitimate client still gets in past a flood of connections.
#include "loopback_fixture.hpp"

#include "engine/entity.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/wire/graylock_wire_generated.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::net;
namespace msg = engine::net::wire::msg;
using loopback::Client;
using loopback::pump;
using loopback::RawClient;

// Builds a well-formed buffer whose body type, 200, is no kind the server knows, so that it is
// counted as an unknown kind and not as a broken buffer. The bytes are copied out because the
// builder owns its memory and ends with this function.
std::vector<std::uint8_t> unknown_kind() {
  flatbuffers::FlatBufferBuilder b;
  b.Finish(graylock::wire::CreateMessage(b, static_cast<graylock::wire::Body>(200), graylock::wire::CreateListRooms(b).Union()));
  return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// A room with two members: a host on the full client, which is the master because it created the
// room, and a raw client that can send any bytes. A test calls start() first, sends through raw,
// and then looks at the server's counters and at heard to see what got through.
struct HostileRoom : ::testing::Test {
  std::unique_ptr<loopback::Server> server;
  std::unique_ptr<Client> host;
  std::unique_ptr<RawClient> raw;
  std::vector<std::string> heard;  // what the host's scene object and room hear
  ViewId host_object = kNoView;
  wire::RoomId room_id = 0;

  // Returns void because GoogleTest's fatal assertions need it. The steps build on each other: the
  // server listens, the host connects and makes the room, and only then can the raw client join it
  // by name.
  void start(server::GuardLimits limits) {
    server::ServerOptions o;
    o.limits = limits;
    server = std::make_unique<loopback::Server>(o);
    ASSERT_TRUE(server->ok()) << server->error();
    host = std::make_unique<Client>(server->address(), "Host");
    ASSERT_TRUE(pump({host.get()}, [&] { return host->net->connected(); }));
    ASSERT_TRUE(host->net->create_room({"target", 4, true, true, {}}));
    ASSERT_TRUE(pump({host.get()}, [&] { return host->net->in_room(); }));
    engine::Entity& e = host->engine.create_entity("Networked");
    auto& object = e.add<NetObject>();
    // The tests address this object by the fixed number 7, so the raw client needs no lookup to
    // aim a call at it.
    object.set_scene_view(7);
    object.define_call("Note", {ValueKind::String}, [this](const CallContext&, const NetArgs& a) { heard.push_back(*as_string(a[0])); });
    // Anything this handler records means a call reserved for the master got through, since the
    // raw client is never the master while the host is there.
    object.define_call("Order", {ValueKind::Int}, [this](const CallContext&, const NetArgs&) { heard.push_back("order"); },
                       NetObject::Senders::Master);
    // Property changes go into the same list as calls, so one check on heard covers both ways of
    // reaching the host.
    host->net->events.player_properties_changed.listen(
        [this](const RoomPlayer& p, const Properties&, ActorNumber) { heard.push_back("properties of " + p.nickname); });
    host->net->register_template("Crate", engine::Template("Crate", [](engine::Entity& r) { r.add<NetObject>(); }));
    engine::Entity* crate = host->net->spawn("Crate", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), false);
    ASSERT_NE(crate, nullptr);
    // Kept so that a test can try to despawn an object the raw client does not own.
    host_object = crate->find<NetObject>()->view_id();

    raw = std::make_unique<RawClient>(server->port());
    ASSERT_TRUE(raw->wait_connected());
    // The greeting comes before the join, and it carries the protocol version the server compares
    // with its own.
    raw->send(msg::Hello{wire::kProtocolVersion, "Intruder"});
    raw->send(msg::JoinRoom{"target"});
    ASSERT_TRUE(raw->pump_for(3.0, [&] { return raw->last<msg::RoomJoined>() != nullptr; }));
    room_id = raw->last<msg::RoomJoined>()->room;
    // Waits for the host to learn of the second player, so a test starts with both sides agreeing
    // on who is in the room.
    ASSERT_TRUE(pump({host.get()}, [&] { return host->net->room()->players.size() == 2; }));
  }

  /// Lets both sides run for a while.
  void settle(double seconds = 0.3) {
    // There is no condition to wait for when the point is that nothing arrives, so this runs for a
    // fixed time. Both sides are serviced in turn, as neither sends nor receives unless it is
    // stepped.
    const double end = engine::process_clock::wall_seconds() + seconds;
    while (engine::process_clock::wall_seconds() < end) {
      host->step();
      raw->pump_for(0.002);
    }
  }
};

TEST_F(HostileRoom, EachKindOfBadMessageIsDroppedCountedAndReachesNoOne) {
  server::GuardLimits lenient;
  // Raised well above the number of cases below, so one connection can send them all without being
  // disconnected midway.
  lenient.bad_input_limit = 1000;
  start(lenient);
  const ActorNumber host_actor = host->net->local_actor();
  // The test servers' rules give "Note" a limit of 64, so 65 characters are one too many.
  const std::string long_text(65, 'x');
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* counted_as;
  };
  // Each case names the counter it must land in, which shows which check stopped the message and
  // not just that it was lost. Valid room ids, object numbers and argument types are used around
  // the one fault, so an earlier check does not take the message first.
  const Case cases[] = {
      {"bytes that are no buffer", {0x10, 0, 0, 0, 0xff, 0xff, 1, 2, 3, 4, 5, 6}, "verifier"},
      {"a kind nobody knows", unknown_kind(), "unknown kind"},
      {"a server's kind from a client", wire::encode(wire::ServerMessage{msg::Welcome{1, "x", "y"}}), "unknown kind"},
      {"a nickname of 25 bytes", wire::encode(wire::ClientMessage{msg::SetNickname{std::string(25, 'n')}}), "limits"},
      {"a room name of 33 bytes",
       wire::encode(wire::ClientMessage{msg::CreateRoom{std::string(33, 'r'), 4, true, true, {}}}), "limits"},
      {"a call's text over its limit",
       wire::encode(wire::ClientMessage{msg::Call{room_id, 7, "Note", CallTarget::all(), {long_text}, 0.0}}), "call"},
      {"a chat, which the game does not have",
       wire::encode(wire::ClientMessage{msg::Call{room_id, 7, "Chat", CallTarget::all(), {std::string("hi")}, 0.0}}),
       "call"},
      {"a call to an object that does not exist",
       wire::encode(wire::ClientMessage{msg::Call{room_id, 123456, "Note", CallTarget::all(), {std::string("bad")}, 0.0}}),
       "object"},
      {"a master's call from another",
       wire::encode(wire::ClientMessage{msg::Call{room_id, 7, "Order", CallTarget::all(), {std::int32_t{1}}, 0.0}}),
       "master only"},
      {"the roster's statistics from another",
       wire::encode(wire::ClientMessage{msg::Call{room_id, 11, "SyncBotStat", CallTarget::others(),
                                                  {std::string("Cody"), std::int32_t{0}, std::uint8_t{0}}, 0.0}}),
       "master only"},
      {"a call to a player who is not there",
       wire::encode(wire::ClientMessage{msg::Call{room_id, 7, "Note", CallTarget::one(99), {std::string("bad")}, 0.0}}),
       "player"},
      {"another player's properties",
       wire::encode(wire::ClientMessage{msg::SetPlayerProperties{room_id, host_actor, {{"Team", std::string("Recon")}}}}),
       "player"},
      {"a player who is not there",
       wire::encode(wire::ClientMessage{msg::SetPlayerProperties{room_id, 99, {{"Team", std::string("Recon")}}}}), "player"},
      {"another room's message",
       wire::encode(wire::ClientMessage{msg::Call{room_id + 100, 7, "Note", CallTarget::all(), {std::string("bad")}, 0.0}}),
       "room"},
      {"another player's object taken away", wire::encode(wire::ClientMessage{msg::Despawn{room_id, host_object}}), "object"},
      {"room properties from another than the master",
       wire::encode(wire::ClientMessage{msg::SetRoomProperties{room_id, {{"MatchEnded", true}}}}), "master only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counters are running totals, so each case is judged by the difference from this reading.
    const auto before = server->counters();
    raw->send_bytes(c.bytes);
    settle();
    const auto after = server->counters();
    EXPECT_EQ(after.bad_input, before.bad_input + 1);
    // The kind may not be in the map before its first message, and at() throws on a missing key,
    // so count() is asked first and absence reads as 0.
    EXPECT_EQ(after.bad_by_kind.count(c.counted_as) ? after.bad_by_kind.at(c.counted_as) : 0u,
              (before.bad_by_kind.count(c.counted_as) ? before.bad_by_kind.at(c.counted_as) : 0u) + 1);
  }
  // GoogleTest evaluates the streamed text only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(heard.empty()) << heard.front();
  EXPECT_NE(host->net->object(host_object), nullptr);
  // The room still serves: a good call from the intruder arrives.
  raw->send(msg::Call{room_id, 7, "Note", CallTarget::all(), {std::string("good")}, 0.0});
  // A good call over the same connection must arrive; this shows the silence before it came from
  // the checks and not from a dead link.
  ASSERT_TRUE(pump({host.get()}, [&] { return !heard.empty(); }));
  EXPECT_EQ(heard, (std::vector<std::string>{"good"}));
  EXPECT_FALSE(raw->disconnected());
}

TEST_F(HostileRoom, AClientThatKeepsSendingBadInputIsDisconnectedAndTheRoomGoesOn) {
  // The default limits apply here, since this test is about reaching the one that disconnects.
  start(server::GuardLimits{});
  for (int i = 0; i < 30; ++i) raw->send_bytes({1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_TRUE(raw->pump_for(5.0, [&] { return raw->disconnected(); }));
  // Messages stay in the raw client's list after the connection ends, so the refusal sent before
  // the cut can still be read.
  EXPECT_NE(raw->last<msg::Refused>(), nullptr);
  EXPECT_EQ(server->counters().disconnected_for_bad_input, 1u);
  ASSERT_TRUE(pump({host.get()}, [&] { return host->net->room()->players.size() == 1; }));
  // The host is now alone in the room, so hearing its own call to everyone proves the server still
  // relays.
  auto* object = host->net->object(7);
  object->call("Note", CallTarget::all(), {std::string("still here")});
  ASSERT_TRUE(pump({host.get()}, [&] { return !heard.empty(); }));
  EXPECT_TRUE(host->net->connected());
}

TEST_F(HostileRoom, APropertyFloodIsCutAtItsRateAndEndsInADisconnect) {
  start(server::GuardLimits{});
  // The raw client writes to its own actor, which it may do, so the rate is the only rule these
  // messages break.
  const ActorNumber me = raw->last<msg::RoomJoined>()->actor;
  for (int i = 0; i < 200; ++i) raw->send(msg::SetPlayerProperties{room_id, me, {{"Score", std::int32_t{i}}}});
  settle(1.0);
  const auto c = server->counters();
  // The kind is looked up with a fallback to 0, so a flood that was never counted fails the check
  // instead of throwing.
  EXPECT_GT(c.bad_by_kind.count("property flood") ? c.bad_by_kind.at("property flood") : 0u, 0u);
  EXPECT_LE(heard.size(), 60u);  // the host heard the writes within the rate, no more
  // The disconnected flag stays set, so this also holds if the cut already came while settling.
  EXPECT_TRUE(raw->pump_for(3.0, [&] { return raw->disconnected(); }));
  EXPECT_TRUE(host->net->connected());
}

// The flooding clients connect but never send a greeting. The player must still be able to connect
// and also create a room, which shows the server is serving and not merely accepting.
TEST(HostileConnections, AFloodOfSilentConnectionsLeavesRoomForALegitimateClient) {
  loopback::Server server;
  ASSERT_TRUE(server.ok()) << server.error();
  // The flood comes from another loopback address than the player.
  std::vector<std::unique_ptr<RawClient>> flood;
  for (int i = 0; i < 40; ++i) flood.push_back(std::make_unique<RawClient>(server.port(), "127.0.0.2"));
  for (auto& f : flood) f->pump_for(0.01);
  const double end = engine::process_clock::wall_seconds() + 1.0;
  // ENet only makes progress on a connection while its host is serviced, so all forty are kept
  // going for a second before the player tries.
  while (engine::process_clock::wall_seconds() < end)
    for (auto& f : flood) f->pump_for(0.001);
  Client player(server.address(), "Player");
  ASSERT_TRUE(pump({&player}, [&] { return player.net->connected(); }));
  ASSERT_TRUE(player.net->create_room({"still open", 4, true, true, {}}));
  ASSERT_TRUE(pump({&player}, [&] { return player.net->in_room(); }));
  const auto c = server.counters();
  EXPECT_GE(c.refused_connections, 30u);
  // at() throws if no connection flood was counted, which fails the test as well.
  EXPECT_GT(c.bad_by_kind.at("connection flood"), 0u);
}

TEST(HostileConnections, AnotherProtocolVersionIsRefusedWithAClearMessage) {
  loopback::Server server;
  ASSERT_TRUE(server.ok()) << server.error();
  RawClient old(server.port());
  ASSERT_TRUE(old.wait_connected());
  // One version above the server's own keeps this a mismatch whatever the current number is.
  old.send(msg::Hello{wire::kProtocolVersion + 1, "Old"});
  ASSERT_TRUE(old.pump_for(3.0, [&] { return old.disconnected(); }));
  const msg::Refused* refused = old.last<msg::Refused>();
  ASSERT_NE(refused, nullptr);
  // The whole sentence is compared, with the client's version first and the server's second,
  // because it is what tells the player to update.
  EXPECT_EQ(refused->reason, "the game speaks protocol " + std::to_string(wire::kProtocolVersion + 1) +
                                 " and this server " + std::to_string(wire::kProtocolVersion) + "; update the game");
}

}  // namespace
