// The kill feed and the kill cam: what the master announces reaches every client, and what
// arrives with a gun outside the weapon table or from anyone but the master is dropped.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/network.hpp"
#include "engine/net/offline_network.hpp"
#include "kit/kv_arena_events.hpp"
#include "kit/kv_kill_cam_ui.hpp"
#include "kit/kv_kill_feed.hpp"

#include <gtest/gtest.h>

namespace {

using engine::net::NetArgs;

// Sends kill reports through an offline network and watches both ends: the arena's Kill event,
// gathered in heard, and the kill cam. The fixture opens a room, puts the feed on a networked
// entity and the cam on a second entity, then subscribes to the event. Calls are delivered when
// the runner steps, so a test sends first, steps, and then looks at the results. One test follows
// a good report through to the cam; the other checks that bad ones reach neither end and are
// counted against their sender.
class FeedFixture : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 1};
  engine::net::OfflineNetwork& net = static_cast<engine::net::OfflineNetwork&>(engine::net::service(engine));
  kit::kv_KillFeed* feed = nullptr;
  kit::kv_KillCamUI* cam = nullptr;
  std::vector<kit::KillReport> heard;

  void SetUp() override {
    net.set_offline_mode(true);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a room.
    ASSERT_TRUE(net.create_room({"room", 4, true, true, {}}));
    engine::Entity& e = engine.create_entity("KillFeed");
    e.add<engine::net::NetObject>().set_scene_view(12);
    feed = &e.add<kit::kv_KillFeed>();
    cam = &engine.create_entity("KillCam").add<kit::kv_KillCamUI>();
    kit::kv_ArenaEvents::of(engine).Kill.subscribe([this](const kit::KillReport& r) { heard.push_back(r); });
  }
  // Builds a KillFeed argument list by hand, which lets a test send values past the checks in
  // Report. The order and exact types matter: the victim's name is wrapped in std::string so that
  // it does not travel as a char pointer.
  NetArgs call(std::string killer, int gun, int team, int victim_actor) {
    return {std::move(killer), std::string("Victim"), std::int32_t{gun}, false, std::int32_t{team},
            std::int32_t{1}, std::int32_t{0}, std::int32_t{victim_actor}};
  }
};

TEST_F(FeedFixture, TheMastersKillsReachEveryoneAndTheVictimsKillCam) {
  kit::KillReport r;
  r.Killer = "Cody";
  r.Victim = "Tester";
  r.GunID = 1;
  // The local actor is the victim, which is what brings up the kill cam below.
  r.VictimActor = net.local_actor();
  kit::kv_KillFeed::Report(engine, r);
  EXPECT_TRUE(heard.empty()) << "delivered with the next frame";
  runner.step();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Killer, "Cody");
  EXPECT_EQ(feed->Recent().size(), 1u);
  EXPECT_TRUE(cam->IsShowing());
}

TEST_F(FeedFixture, BadKillsAreDroppedWhole) {
  const engine::net::ActorNumber me = net.local_actor();
  struct Case {
    const char* what;
    NetArgs args;
  };
  // Each case spoils one argument and keeps the others at values that pass, so a drop can be
  // traced to that argument.
  const std::vector<Case> cases = {
      {"a gun past the table", call("Cody", 99, 1, me)},
      {"a negative gun", call("Cody", -1, 1, me)},
      {"a team past All", call("Cody", 1, 4, me)},
      {"a name far too long", call(std::string(500, 'x'), 1, 1, me)},
  };
  for (const Case& c : cases) feed->NetView()->call("KillFeed", engine::net::CallTarget::all(), c.args);
  net.set_room_flags(true, true);
  const engine::net::ActorNumber peer = net.add_stand_in("Peer");
  runner.step();
  // The arguments here are well formed, so the sender is the one thing left to refuse.
  net.stand_in_calls(peer, 12, "KillFeed", engine::net::CallTarget::all(), call("Cody", 1, 1, me));
  runner.step();
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(cam->IsShowing());
  EXPECT_EQ(net.bad_input_count(me), static_cast<int>(cases.size()));
  EXPECT_EQ(net.bad_input_count(peer), 1) << "only the master announces kills";
  // The kill cam checks the gun itself too.
  kit::KillReport r;
  // With the local actor as victim, the gun number is what makes Show refuse.
  r.VictimActor = me;
  r.GunID = 1000;
  EXPECT_FALSE(cam->Show(r));
}

}  // namespace
