// The networking service on a real room server over loopback: the connection and its states,
// rooms made, listed and joined, properties, the four audiences of a call, buffered calls for a
// later joiner, objects and their poses, the master's hand-over and the room's shared clock.
#include "loopback_fixture.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/net/net_object.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace engine::net;
using loopback::Client;
using loopback::pump;

/// The scene object both clients have: answers "Note" (anyone) and "Order" (the master only).
struct Listener {
  std::vector<std::string> heard;
  // Points to a component of the client's entity; the Listener does not own it.
  NetObject* object = nullptr;

  explicit Listener(Client& c, ViewId id = 7) {
    engine::Entity& e = c.engine.create_entity("Networked");
    object = &e.add<NetObject>();
    // Both clients give their object the same identifier, which is how a call made on one finds
    // its counterpart on the other.
    object->set_scene_view(id);
    // The handlers capture this, so a Listener must stay alive and in place for as long as its
    // client is pumped.
    object->define_call("Note", {ValueKind::String}, [this](const CallContext& ctx, const NetArgs& a) {
      heard.push_back(*as_string(a[0]) + " from " + std::to_string(ctx.sender));
    });
    object->define_call("Order", {ValueKind::Int}, [this](const CallContext&, const NetArgs& a) {
      heard.push_back("order " + std::to_string(*as_int(a[0])));
    }, NetObject::Senders::Master);
  }
};

// Gives each test two clients in one room: Alpha, who made it and is its master, and Bravo, who
// found it in the list. Members are destroyed in reverse order, so both clients go before the
// server they talk to.
struct TwoPlayers : ::testing::Test {
  loopback::Server server;
  std::unique_ptr<Client> a, b;

  void SetUp() override {
    ASSERT_TRUE(server.ok()) << server.error();
    a = std::make_unique<Client>(server.address(), "Alpha");
    b = std::make_unique<Client>(server.address(), "Bravo");
    // Answers from the server arrive only while the clients are pumped. Each step therefore waits
    // for its visible result before the next one builds on it.
    ASSERT_TRUE(pump({a.get(), b.get()}, [&] { return a->net->connected() && b->net->connected(); }));
    // A true result means that the request was taken. The room is there only once in_room() says
    // so, which the next line waits for.
    ASSERT_TRUE(a->net->create_room({"alpha room", 4, true, true, {{"Level", std::int32_t{2}}}}));
    ASSERT_TRUE(pump({a.get()}, [&] { return a->net->in_room(); }));
    b->net->request_room_list();
    // front() is called on the list right after this, which needs at least one entry.
    ASSERT_TRUE(pump({b.get()}, [&] { return !b->net->room_list().empty(); }));
    ASSERT_TRUE(b->net->join_room(b->net->room_list().front()));
    // Both sides are waited for: Bravo being in the room does not yet mean that Alpha has heard of
    // the second player.
    ASSERT_TRUE(pump({a.get(), b.get()}, [&] { return b->net->in_room() && a->net->room()->players.size() == 2; }));
  }
  std::vector<Client*> both() { return {a.get(), b.get()}; }
};

TEST(OnlineConnection, GoesFromConnectingToConnectedAndSaysWhenNoServerAnswers) {
  loopback::Server server;
  ASSERT_TRUE(server.ok()) << server.error();
  Client good(server.address(), "Alpha");
  std::vector<ConnectionState> seen;
  good.net->events.connection_changed.listen([&](ConnectionState s) { seen.push_back(s); });
  // Read before the first pump, so the client cannot have got past its opening state.
  EXPECT_EQ(good.net->connection_state(), ConnectionState::Connecting);
  ASSERT_TRUE(pump({&good}, [&] { return good.net->connected(); }));
  // Only the last state is compared, so the test does not depend on how many changes were reported
  // on the way.
  EXPECT_EQ(seen.back(), ConnectionState::Connected);
  EXPECT_TRUE(good.net->connection_problem().empty());

  // Nothing listens on the stopped server's port any more.
  const std::string gone = server.address();
  server.stop();
  Client lost(gone, "Bravo", 0.4);
  ASSERT_TRUE(pump({&lost}, [&] { return lost.net->connection_state() == ConnectionState::Retrying; }));
  EXPECT_EQ(lost.net->connection_problem(), "no server answered at " + gone);
  EXPECT_FALSE(lost.net->connected());
  // The one that was connected hears that it lost the server, and keeps trying.
  ASSERT_TRUE(pump({&good}, [&] {
    // Either state will do, since the client may have moved on from Lost to Retrying between two
    // looks.
    return good.net->connection_state() == ConnectionState::Lost || good.net->connection_state() == ConnectionState::Retrying;
  }, 10.0));
  EXPECT_FALSE(good.net->connection_problem().empty());
}

TEST_F(TwoPlayers, TheRoomIsListedJoinedAndSeenAlikeByBoth) {
  const RoomListing& listed = b->net->room_list().front();
  EXPECT_EQ(listed.name, "alpha room");
  EXPECT_EQ(listed.max_players, 4);
  EXPECT_EQ(listed.server, server.address());
  ASSERT_EQ(b->net->server_list().size(), 1u);
  for (Client* c : both()) {
    const RoomState* r = c->net->room();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->players.size(), 2u);
    // Players stand in the order they joined, and both clients agree on it, so index 0 is Alpha on
    // Bravo's side too.
    EXPECT_EQ(r->players[0].nickname, "Alpha");
    EXPECT_EQ(r->players[1].nickname, "Bravo");
    EXPECT_EQ(r->master, r->players[0].actor);
    // The property was given when the room was made, before Bravo came, so Bravo has it from
    // joining and not from a later change.
    EXPECT_EQ(as_int(*find_property(r->properties, "Level")), 2);
  }
  EXPECT_TRUE(a->net->is_master());
  EXPECT_FALSE(b->net->is_master());
}

TEST_F(TwoPlayers, PropertiesReachEveryoneButAPlayerWritesOnlyItsOwn) {
  std::vector<std::string> a_heard;
  a->net->events.player_properties_changed.listen([&](const RoomPlayer& p, const Properties& changed, ActorNumber) {
    for (const auto& [key, value] : changed) a_heard.push_back(p.nickname + " " + key + " " + describe(value));
  });
  const ActorNumber alpha = a->net->local_actor();
  b->net->set_player_properties(b->net->local_actor(), {{"Team", std::string("Recon")}});
  b->net->set_player_properties(alpha, {{"Team", std::string("Delta")}});  // someone else's
  ASSERT_TRUE(pump(both(), [&] { return !a_heard.empty(); }));
  // The pump stops at the first event. Settling a little longer gives an unwanted second one, for
  // Alpha's own "Team", time to show up.
  loopback::settle(both(), 0.3);
  // describe() puts the kind before the value, which gives: nickname, key, string, and the quoted
  // text.
  EXPECT_EQ(a_heard, (std::vector<std::string>{"Bravo Team string \"Recon\""}));
  EXPECT_EQ(find_property(a->net->room()->players[0].properties, "Team"), nullptr);
  // The server refused the write to another player's properties and counted it under "player"; the
  // write to Bravo's own was not counted.
  EXPECT_EQ(server.counters().bad_by_kind["player"], 1u);
}

TEST_F(TwoPlayers, ACallReachesItsAudienceAndTheMastersCallsComeOnlyFromTheMaster) {
  Listener la(*a), lb(*b);
  const ActorNumber alpha = a->net->local_actor(), bravo = b->net->local_actor();
  la.object->call("Note", CallTarget::all(), {std::string("all")});
  la.object->call("Note", CallTarget::others(), {std::string("others")});
  lb.object->call("Note", CallTarget::master(), {std::string("master")});
  la.object->call("Note", CallTarget::one(bravo), {std::string("one")});
  la.object->call("Order", CallTarget::all(), {std::int32_t{1}});
  lb.object->call("Order", CallTarget::all(), {std::int32_t{2}});  // not the master: the server drops it
  // Alpha should hear three calls: its own "all", Bravo's "master" and its own order. Bravo should
  // hear four: "all", "others", "one" and Alpha's order.
  ASSERT_TRUE(pump(both(), [&] { return la.heard.size() >= 3 && lb.heard.size() >= 4; }));
  // Gives a call that should have gone nowhere, such as Bravo's order, time to show up before the
  // logs are compared.
  loopback::settle(both(), 0.3);
  const std::string from_a = " from " + std::to_string(alpha), from_b = " from " + std::to_string(bravo);
  // One sender's calls arrive in order; two senders' calls may cross on the way.
  std::sort(la.heard.begin(), la.heard.end());
  // Sorting puts the three lines in alphabetical order. Bravo's log needs no sorting, because
  // everything in it comes from Alpha.
  EXPECT_EQ(la.heard, (std::vector<std::string>{"all" + from_a, "master" + from_b, "order 1"}));
  EXPECT_EQ(lb.heard, (std::vector<std::string>{"all" + from_a, "others" + from_a, "one" + from_a, "order 1"}));
  EXPECT_EQ(server.counters().bad_by_kind["master only"], 1u);
  // Each side's tally: calls sent where the other could hear them, and calls carried out for the other.
  auto tally = [](Client& c, const char* name) {
    const auto& t = c.net->call_tally();
    // Looks the name up without adding it; a name with no entry counts as nothing sent and nothing
    // heard.
    auto it = t.find(name);
    return it == t.end() ? std::pair<std::uint64_t, std::uint64_t>{0, 0} : std::pair{it->second.sent, it->second.heard};
  };
  // Alpha sent "Note" to all, to the others and to Bravo alone, which makes 3, and carried out the
  // one Bravo sent to the master. Bravo's tally mirrors it with 1 and 3.
  EXPECT_EQ(tally(*a, "Note"), (std::pair<std::uint64_t, std::uint64_t>{3, 1}));
  EXPECT_EQ(tally(*a, "Order"), (std::pair<std::uint64_t, std::uint64_t>{1, 0}));  // its own order is not heard from another
  EXPECT_EQ(tally(*b, "Note"), (std::pair<std::uint64_t, std::uint64_t>{1, 3}));
  EXPECT_EQ(tally(*b, "Order"), (std::pair<std::uint64_t, std::uint64_t>{1, 1}));  // sent, though the server dropped it
}

TEST_F(TwoPlayers, BufferedCallsReachALaterJoinerInOrder) {
  Listener la(*a);
  la.object->call("Note", CallTarget::all_buffered(), {std::string("first")});
  la.object->call("Note", CallTarget::others_buffered(), {std::string("second")});
  la.object->call("Note", CallTarget::all(), {std::string("not kept")});
  // Alpha hears "first" and "not kept". The call to the others skips its sender, so two lines are
  // the full number here.
  ASSERT_TRUE(pump(both(), [&] { return la.heard.size() == 2; }));
  Client c(server.address(), "Charlie");
  ASSERT_TRUE(pump({&c}, [&] { return c.net->connected(); }));
  c.net->request_room_list();
  ASSERT_TRUE(pump({&c}, [&] { return !c.net->room_list().empty(); }));
  ASSERT_TRUE(c.net->join_room(c.net->room_list().front()));
  ASSERT_TRUE(pump({&c}, [&] { return c.net->in_room(); }));
  // The calls for the scene object wait until the scene builds it.
  Listener lc(c);
  ASSERT_TRUE(pump({&c}, [&] { return lc.heard.size() == 2; }));
  const std::string from_a = " from " + std::to_string(a->net->local_actor());
  // Charlie gets the calls under Alpha's actor number although they were sent before it joined.
  // "not kept" is missing, since only buffered calls are held for later players.
  EXPECT_EQ(lc.heard, (std::vector<std::string>{"first" + from_a, "second" + from_a}));
}

TEST_F(TwoPlayers, ObjectsAppearOnEveryClientFollowTheirPosesAndGoWithTheirOwner) {
  // Each client registers the template for itself, because a spawned object is built on Bravo's
  // side from Bravo's own "Crate".
  for (Client* c : both())
    c->net->register_template("Crate", engine::Template("Crate", [](engine::Entity& root) {
      root.add<NetObject>().set_streams_pose(true);
    }));
  engine::Entity* mine = a->net->spawn("Crate", {1.0f, 0.0f, 2.0f}, glm::quat(1, 0, 0, 0), false);
  engine::Entity* room_crate = a->net->spawn("Crate", {5.0f, 0.0f, 0.0f}, glm::quat(1, 0, 0, 0), true);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(room_crate, nullptr);
  // Both identifiers are copied out now: they are still needed after Alpha has left and its object
  // is gone.
  const ViewId view = mine->find<NetObject>()->view_id();
  const ViewId room_view = room_crate->find<NetObject>()->view_id();
  EXPECT_EQ(view / NetObject::kViewsPerActor, a->net->local_actor());
  EXPECT_LT(room_view, NetObject::kViewsPerActor);
  ASSERT_TRUE(pump(both(), [&] { return b->net->object(view) && b->net->object(room_view); }));
  // The position given to spawn() travels with the object, so the copy starts at z = 2 before any
  // movement.
  EXPECT_NEAR(b->net->object(view)->transform().position().z, 2.0f, 1e-4f);

  mine->transform().set_position({1.0f, 0.0f, 3.0f});
  ASSERT_TRUE(pump(both(), [&] {
    // Looks the object up afresh at each check and tolerates its absence, rather than holding a
    // pointer across pumps.
    const NetObject* copy = b->net->object(view);
    return copy && std::abs(copy->transform().position().z - 3.0f) < 0.01f;
  }));
  // B cannot take A's object away.
  EXPECT_FALSE(b->net->despawn(b->net->object(view)->entity()));

  // A leaves: its own object goes with it, the room's stays, and B is the master.
  a->net->leave_room();
  // Alpha is still pumped after leaving. The wait covers both results, the new master and the
  // vanished object, so their order does not matter.
  ASSERT_TRUE(pump(both(), [&] { return b->net->is_master() && !b->net->object(view); }));
  ASSERT_NE(b->net->object(room_view), nullptr);
  // A room object is controlled by whoever is master, so control of it passes to Bravo along with
  // the part.
  EXPECT_TRUE(b->net->object(room_view)->is_controlled_here());
  EXPECT_EQ(b->net->room()->players.size(), 1u);
}

TEST_F(TwoPlayers, TheRoomsClockReadsTheSameOnBoth) {
  loopback::settle(both(), 1.2);  // a ping each
  // The room was there before the 1.2 seconds of settling began, so its clock must read more than
  // 1.
  EXPECT_GT(a->net->room_seconds(), 1.0);
  // The two clocks are compared within a tenth of a second, not for equality, as the calls read
  // them at slightly different moments.
  EXPECT_NEAR(a->net->room_seconds(), b->net->room_seconds(), 0.1);
}

TEST_F(TwoPlayers, AJoinOfAFullClosedOrMissingRoomIsRefusedWithItsReason) {
  std::vector<std::string> reasons;
  Client c(server.address(), "Charlie");
  c.net->events.room_refused.listen([&](const std::string& why) { reasons.push_back(why); });
  ASSERT_TRUE(pump({&c}, [&] { return c.net->connected(); }));
  a->net->set_room_flags(false, true);
  // The server has to know that the room is closed before Charlie asks; otherwise the join could
  // get in first.
  loopback::settle(both(), 0.2);
  // These listings are written by hand, so Charlie can ask for a closed room and for one that does
  // not exist without finding them in a list.
  RoomListing closed{"alpha room", 2, 4, false, server.address(), "local", {}};
  RoomListing missing{"no such room", 0, 4, true, server.address(), "local", {}};
  // join_room() returns true even for a join that will fail: the refusal comes later, through
  // room_refused.
  ASSERT_TRUE(c.net->join_room(closed));
  // Waiting for each answer before the next request fixes which reason lands at which index.
  ASSERT_TRUE(pump({&c}, [&] { return reasons.size() == 1; }));
  ASSERT_TRUE(c.net->join_room(missing));
  ASSERT_TRUE(pump({&c}, [&] { return reasons.size() == 2; }));
  EXPECT_EQ(reasons[0], "the room \"alpha room\" is closed");
  EXPECT_EQ(reasons[1], "no room named \"no such room\" on this server");
  EXPECT_FALSE(c.net->in_room());
}

}  // namespace
