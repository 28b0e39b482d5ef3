// The offline networking service: one local player who is the master, everything delivered at the
// next poll in sending order, property writes seen by the writer at once, checked calls, spawned
// objects with view identifiers, buffered calls for later joiners and the master's hand-over.
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/network.hpp"
#include "engine/net/offline_network.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::net;

struct NetFixture : ::testing::Test {
  engine::Engine engine;
  // Members are built in the order they are declared, so engine has to stay above this reference.
  // The cast is not checked at run time: it relies on service(engine) handing back an
  // OfflineNetwork.
  OfflineNetwork& net = static_cast<OfflineNetwork&>(service(engine));
  std::vector<std::string> heard;

  void SetUp() override {
    net.set_offline_mode(true);
    // A fatal failure in SetUp() keeps the test body from running, so the tests may use room() and
    // local_player() without asking first whether there is a room.
    ASSERT_TRUE(net.create_room({"practice", 4, true, true, {}}));
  }

  /// A scene object answering "Note" (one string, from anyone) and "Order" (from the master only).
  NetObject& scene_object(ViewId id = 7) {
    engine::Entity& e = engine.create_entity("Networked");
    auto& object = e.add<NetObject>();
    object.set_scene_view(id);
    // The handler reads a[0] without a check. It can do so because a call whose arguments do not
    // fit the declared kinds is dropped before it gets here.
    object.define_call("Note", {ValueKind::String}, [this](const CallContext& c, const NetArgs& a) {
      heard.push_back(*as_string(a[0]) + " from " + std::to_string(c.sender));
    });
    object.define_call("Order", {ValueKind::Int}, [this](const CallContext&, const NetArgs& a) {
      heard.push_back("order " + std::to_string(*as_int(a[0])));
    }, NetObject::Senders::Master);
    return object;
  }
};

TEST_F(NetFixture, TheLocalPlayerIsTheOneMemberAndMaster) {
  // Fatal on failure, because the lines below dereference room() and local_player().
  ASSERT_TRUE(net.in_room());
  EXPECT_TRUE(net.is_master());
  ASSERT_EQ(net.room()->players.size(), 1u);
  EXPECT_TRUE(net.local_player()->local);
  EXPECT_FALSE(net.create_room({"second", 4, true, true, {}}));  // already in one
}

TEST_F(NetFixture, CallsArriveAtTheNextPollForTheirAudience) {
  NetObject& object = scene_object();
  const ActorNumber me = net.local_actor();
  struct Case {
    CallTarget target;
    bool reaches_me;
  };
  // The local player is both a member and the master, so it hears all, master and one(me). It is
  // left out of others, and me + 5 names nobody in this room.
  const Case cases[] = {{CallTarget::all(), true},
                        {CallTarget::others(), false},
                        {CallTarget::master(), true},
                        {CallTarget::one(me), true},
                        {CallTarget::one(me + 5), false}};
  for (const Case& c : cases) {
    // Each round starts from an empty log, so the count after the poll is 0 or 1 for that audience
    // alone.
    heard.clear();
    object.call("Note", c.target, {std::string("hi")});
    EXPECT_TRUE(heard.empty()) << "nothing is delivered in the middle of the sender's work";
    net.poll();
    EXPECT_EQ(heard.size(), c.reaches_me ? 1u : 0u);
  }
}

TEST_F(NetFixture, EverythingIsDeliveredInSendingOrder) {
  NetObject& object = scene_object();
  // The listener writes into the same log as the "Note" handler, which makes the order between
  // calls and property changes visible.
  net.events.player_properties_changed.listen(
      [this](const RoomPlayer&, const Properties& changed, ActorNumber) { heard.push_back("props " + changed.begin()->first); });
  object.call("Note", CallTarget::all(), {std::string("one")});
  net.set_player_properties(net.local_actor(), {{"Kills", std::int32_t{1}}});
  object.call("Note", CallTarget::all(), {std::string("two")});
  net.poll();
  // The only player has actor number 1, hence "from 1". The property event stands between the two
  // calls just as the write stood between them.
  const std::vector<std::string> expected = {"one from 1", "props Kills", "two from 1"};
  EXPECT_EQ(heard, expected);
}

TEST_F(NetFixture, WritesShowInTheWritersCopyAtOnceAndEveryoneHearsOnDelivery) {
  int events = 0;
  net.events.player_properties_changed.listen([&](const RoomPlayer& p, const Properties&, ActorNumber sender) {
    ++events;
    EXPECT_EQ(sender, net.local_actor());
    // Both deliveries see 2, even the first, whose own change said 1: the player's properties
    // already hold the second write by the time anything is delivered.
    EXPECT_EQ(as_int(*find_property(p.properties, "Kills")), 2);
  });
  // Reads, adds one and writes back, with a missing key counted as 0. The first call finds nothing
  // and writes 1; the second reads that 1 and writes 2. Had the write shown only after a poll,
  // both calls would write 1.
  auto add_kill = [&] {
    const NetValue* v = find_property(net.local_player()->properties, "Kills");
    const int now = v ? as_int(*v).value_or(0) : 0;
    net.set_player_properties(net.local_actor(), {{"Kills", std::int32_t{now + 1}}});
  };
  add_kill();
  add_kill();  // before the first one came back
  EXPECT_EQ(as_int(*find_property(net.local_player()->properties, "Kills")), 2);
  EXPECT_EQ(events, 0);
  net.poll();
  EXPECT_EQ(events, 2);

  // No poll follows before the check: a removal shows in the writer's copy at once, like any other
  // write here.
  net.set_player_properties(net.local_actor(), {{"Kills", NetValue{}}});
  EXPECT_EQ(find_property(net.local_player()->properties, "Kills"), nullptr) << "an empty value removes the key";
}

TEST_F(NetFixture, BadCallsAreDroppedAndLoggedOncePerSender) {
  NetObject& object = scene_object();
  const ActorNumber peer = net.add_stand_in("Peer");
  net.poll();
  engine::log::Capture log;
  struct Case {
    const char* what;
    std::string name;
    NetArgs args;
  };
  const Case cases[] = {
      {"wrong kind", "Note", {std::int32_t{3}}},
      {"too many", "Note", {std::string("a"), std::string("b")}},
      {"unknown call", "Nothing", {}},
      {"master only", "Order", {std::int32_t{1}}},
  };
  for (const Case& c : cases) net.stand_in_calls(peer, object.view_id(), c.name, CallTarget::all(), c.args);
  net.poll();
  EXPECT_TRUE(heard.empty());
  // Each refused call is counted, while the log gets a single line for the sender: four bad calls
  // give a count of 4 and one warning.
  EXPECT_EQ(net.bad_input_count(peer), 4);
  int warnings = 0;
  for (const std::string& line : log.lines())
    if (line.find("dropped bad input from player") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);

  // The same calls from the master go through.
  object.call("Order", CallTarget::all(), {std::int32_t{4}});
  net.poll();
  EXPECT_EQ(heard, std::vector<std::string>{"order 4"});
}

TEST_F(NetFixture, SpawnedObjectsGetIdentifiersAndGoWithTheRoom) {
  // The build function adds no component, yet both copies carry a NetObject below: spawn()
  // supplies one when the template has none.
  net.register_template("Crate", engine::Template("Crate", [](engine::Entity&) {}));
  scene_object(3);
  engine::Entity* room_owned = net.spawn("Crate", glm::vec3(1.0f), glm::quat(1, 0, 0, 0), true);
  engine::Entity* mine = net.spawn("Crate", glm::vec3(2.0f), glm::quat(1, 0, 0, 0), false);
  ASSERT_TRUE(room_owned && mine);
  const NetObject* a = room_owned->find<NetObject>();
  const NetObject* b = mine->find<NetObject>();
  EXPECT_TRUE(a->room_object());
  // Room objects take identifiers from kFirstSpawnedView up to, but not including, kViewsPerActor.
  // A player's objects lie in that player's own block, so dividing by kViewsPerActor gives the
  // owner: for actor 1 the block runs from kViewsPerActor to twice that, less one.
  EXPECT_GE(a->view_id(), NetObject::kFirstSpawnedView);
  EXPECT_LT(a->view_id(), NetObject::kViewsPerActor);
  EXPECT_EQ(b->owner(), net.local_actor());
  EXPECT_EQ(b->view_id() / NetObject::kViewsPerActor, net.local_actor());
  EXPECT_TRUE(a->is_controlled_here() && b->is_controlled_here());
  EXPECT_EQ(net.object(a->view_id()), a);
  EXPECT_EQ(net.spawn("Missing", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), true), nullptr);

  net.leave_room();
  // One frame is run before looking, so that removals put off to the end of a frame are done.
  engine.step_frame(0.02f);
  EXPECT_EQ(engine.find("Crate"), nullptr);
  EXPECT_NE(engine.find("Networked"), nullptr) << "scene objects stay with their scene";
}

TEST_F(NetFixture, BufferedCallsReachLaterJoinersUntilTheirObjectGoes) {
  // "Paint" has an empty handler because this test reads the joiner's inbox and not the effect of
  // the call.
  net.register_template("Crate", engine::Template("Crate", [](engine::Entity& e) {
    e.add<NetObject>().define_call("Paint", {ValueKind::Int}, [](const CallContext&, const NetArgs&) {});
  }));
  engine::Entity* kept = net.spawn("Crate", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), true);
  engine::Entity* gone = net.spawn("Crate", glm::vec3(0.0f), glm::quat(1, 0, 0, 0), true);
  kept->find<NetObject>()->call("Paint", CallTarget::all_buffered(), {std::int32_t{1}});
  gone->find<NetObject>()->call("Paint", CallTarget::others_buffered(), {std::int32_t{2}});
  kept->find<NetObject>()->call("Paint", CallTarget::all(), {std::int32_t{3}});  // not buffered
  kept->find<NetObject>()->call("Paint", CallTarget::all_buffered(), {std::int32_t{4}});
  net.poll();
  ASSERT_TRUE(net.despawn(*gone));

  const ActorNumber late = net.add_stand_in("Late");
  net.poll();
  const auto& inbox = net.inbox(late);
  // Of the four calls, 2 went with its object and 3 was not buffered, so 1 and 4 remain, in the
  // order they were sent.
  ASSERT_EQ(inbox.size(), 2u);
  EXPECT_EQ(as_int(inbox[0].args[0]), 1);
  EXPECT_EQ(as_int(inbox[1].args[0]), 4);
}

TEST_F(NetFixture, TheMastersPartPassesOnWhenTheMasterLeaves) {
  std::vector<ActorNumber> masters;
  net.events.master_changed.listen([&](const RoomPlayer& p) { masters.push_back(p.actor); });
  const ActorNumber peer = net.add_stand_in("Peer");
  net.poll();
  ASSERT_TRUE(net.set_master(peer));
  net.poll();
  EXPECT_FALSE(net.is_master());
  EXPECT_FALSE(net.set_master(net.local_actor())) << "only the master hands its part on";
  net.remove_stand_in(peer);
  net.poll();
  EXPECT_TRUE(net.is_master());
  EXPECT_EQ(masters, (std::vector<ActorNumber>{peer, net.local_actor()}));
}

TEST_F(NetFixture, AFullRoomTakesNoMorePlayersAndLeaversCallsAreDropped) {
  NetObject& object = scene_object();
  const ActorNumber a = net.add_stand_in("A");
  // The local player sits in the first seat, so A, B and C fill the room of four and D gets
  // kNoActor.
  const ActorNumber b = net.add_stand_in("B");
  const ActorNumber c = net.add_stand_in("C");
  EXPECT_NE(a, kNoActor);
  EXPECT_NE(c, kNoActor);
  EXPECT_EQ(net.add_stand_in("D"), kNoActor);  // four seats
  net.poll();
  net.stand_in_calls(b, object.view_id(), "Note", CallTarget::all(), {std::string("late")});
  net.remove_stand_in(b);
  net.poll();  // the call was queued before the leave: it arrives
  // By now the leave has been polled, so this call comes from a number that is no longer a member
  // and never reaches the handler.
  net.stand_in_calls(b, object.view_id(), "Note", CallTarget::all(), {std::string("ghost")});
  net.poll();
  EXPECT_EQ(heard, std::vector<std::string>{"late from " + std::to_string(b)});
}

TEST_F(NetFixture, FloatsThatAreNotNumbersDoNotFitAFloatArgument) {
  EXPECT_TRUE(matches({1.5f, glm::vec3(1.0f)}, {ValueKind::Float, ValueKind::Vec3}));
  EXPECT_FALSE(matches({std::numeric_limits<float>::quiet_NaN()}, {ValueKind::Float}));
  EXPECT_FALSE(matches({glm::vec3(std::numeric_limits<float>::infinity())}, {ValueKind::Vec3}));
  // as_int() reads a value that holds an integer; it does not parse text, so "3" gives no value.
  EXPECT_FALSE(as_int(NetValue{std::string("3")}).has_value());
}

}  // namespace
