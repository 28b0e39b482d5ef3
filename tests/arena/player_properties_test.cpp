// Player and room properties: reads that never trust what arrived, one writer per key so that no
// count is lost, team mates, names with markup, and the saved player class.
#include "arena/player_properties.hpp"
#include "arena_fixture.hpp"
#include "core/saved_keys.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_network_events.hpp"
#include "kit/room_keys.hpp"

namespace {

using arena::PlayerProperties;
using engine::net::NetValue;
using engine::net::RoomPlayer;
using kit::Team;
namespace k = kit::room_keys;

// The tests run against an offline network with one room, which the local player creates and so
// masters at first. Peers come in two forms: with() builds a loose RoomPlayer that is only read
// from, while add_stand_in puts one into the room, where ownership and mastership count.
class PropertiesFixture : public ::testing::Test {
 protected:
  engine::Engine engine;
  // Members are initialised in declaration order, so engine has to stay above this reference,
  // which is obtained from it.
  engine::net::OfflineNetwork& net = arena_test::offline(engine);

  void SetUp() override {
    net.set_offline_mode(true);
    ASSERT_TRUE(net.create_room({"room", 8, true, true, {}}));
  }
  // The player is looked up on every call, so a test that calls me() after a poll reads the
  // current state.
  const RoomPlayer& me() { return *net.local_player(); }
  RoomPlayer with(engine::net::Properties p) { return RoomPlayer{5, "Peer", std::move(p), false}; }
};

TEST_F(PropertiesFixture, ReadsTakeOnlyValuesOfTheirKind) {
  struct Case {
    const char* what;
    engine::net::Properties properties;
    Team team;
    int score;
  };
  // A value of the wrong kind reads as if it were absent and is not converted: the text "40" and
  // the float 40.0 both give a score of 0. Team names must match in case, so "delta" gives None.
  const std::vector<Case> cases = {
      {"nothing set", {}, Team::None, 0},
      {"a team and a score", {{k::kTeam, std::string("Recon")}, {k::kScore, std::int32_t{40}}}, Team::Recon, 40},
      {"the team in lower case", {{k::kTeam, std::string("delta")}}, Team::None, 0},
      {"a team that is a number", {{k::kTeam, std::int32_t{1}}}, Team::None, 0},
      {"a score that is text", {{k::kScore, std::string("40")}}, Team::None, 0},
      {"a score that is a float", {{k::kScore, 40.0f}}, Team::None, 0},
      {"All", {{k::kTeam, std::string("All")}}, Team::All, 0},
  };
  for (const Case& c : cases) {
    const RoomPlayer p = with(c.properties);
    EXPECT_EQ(PlayerProperties::GetPlayerTeam(p), c.team) << c.what;
    EXPECT_EQ(PlayerProperties::GetPlayerScore(p), c.score) << c.what;
    EXPECT_EQ(PlayerProperties::GetKills(p), 0) << c.what;
  }
}

TEST_F(PropertiesFixture, TwoAddsBeforeTheEchoBothCountAndOnlyTheOwnerWrites) {
  // No poll runs between the adds, so the second has to build on the first. If both started from
  // the last echoed value, each would write 1 and a kill would be lost. Here 1 + 1 gives 2 kills
  // and 25 + 35 gives 60 points.
  PlayerProperties::PostKill(net, me(), 1);
  PlayerProperties::PostKill(net, me(), 1);
  PlayerProperties::PostScore(net, me(), 25);
  PlayerProperties::PostScore(net, me(), 35);
  EXPECT_EQ(PlayerProperties::GetKills(me()), 2);
  net.poll();
  // The echo must neither add the kills a second time nor put back an older count.
  EXPECT_EQ(PlayerProperties::GetKills(me()), 2);
  EXPECT_EQ(PlayerProperties::GetPlayerScore(me()), 60);

  net.set_room_flags(true, true);
  const engine::net::ActorNumber peer = net.add_stand_in("Peer");
  // The join is processed here, before net.player(peer) is dereferenced below.
  net.poll();
  PlayerProperties::PostDeaths(net, *net.player(peer), 1);  // not ours to write
  net.poll();
  EXPECT_EQ(PlayerProperties::GetDeaths(*net.player(peer)), 0);
}

TEST_F(PropertiesFixture, TheMasterAloneWritesTheTeamScores) {
  // Without a third argument a call adds one point, so these two give Delta 2. Recon gets its 3
  // from a single call, and None has no score to add to.
  PlayerProperties::SetTeamScore(net, Team::Delta);
  PlayerProperties::SetTeamScore(net, Team::Delta);
  PlayerProperties::SetTeamScore(net, Team::Recon, 3);
  PlayerProperties::SetTeamScore(net, Team::None);
  const engine::net::RoomState& room = *net.room();
  EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::Delta), 2);
  EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::Recon), 3);
  EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::None), 0);
  EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::All), 0);

  net.set_room_flags(true, true);
  const engine::net::ActorNumber peer = net.add_stand_in("Peer");
  net.poll();
  ASSERT_TRUE(net.set_master(peer));
  // Once this poll has run the peer is master, so the next call comes from an ordinary player and
  // Delta stays at 2 instead of going to 3.
  net.poll();
  PlayerProperties::SetTeamScore(net, Team::Delta);
  EXPECT_EQ(PlayerProperties::GetRoomScore(*net.room(), Team::Delta), 2);
}

TEST_F(PropertiesFixture, TeamMatesAreOfOneTeamAndNobodyIsInFreeForAll) {
  // isTeamMate compares against the local player's own team, so that has to be set first.
  PlayerProperties::SetPlayerTeam(net, Team::Delta);
  const RoomPlayer delta = with({{k::kTeam, std::string("Delta")}});
  const RoomPlayer recon = with({{k::kTeam, std::string("Recon")}});
  EXPECT_TRUE(PlayerProperties::isTeamMate(net, delta));
  EXPECT_FALSE(PlayerProperties::isTeamMate(net, recon));
  net.set_room_properties({{k::kGameMode, std::int32_t{1}}});
  PlayerProperties::SetPlayerTeam(net, Team::None);
  // Both players now have team None. Comparing teams alone would make them mates, so equal teams
  // are not enough in this case.
  EXPECT_FALSE(PlayerProperties::isTeamMate(net, with({})));
}

TEST_F(PropertiesFixture, NamesAndRolesCarryNoMarkupOfTheirOwn) {
  EXPECT_EQ(PlayerProperties::NickNameAndRole(with({})), "Peer");
  EXPECT_EQ(PlayerProperties::NickNameAndRole(with({{k::kUserRole, std::string("Admin")}})), "<b>Admin</b> Peer");
  // Both the role and the nickname carry tags. Unescaped, the role's "</b>" would close the bold
  // that the function itself adds, and its size tag would run on into the name.
  RoomPlayer sly{6, "<color=red>Sly</color>", {{k::kUserRole, std::string("</b><size=99>")}}, false};
  EXPECT_EQ(PlayerProperties::NickNameAndRole(sly), "<b>&lt;/b&gt;&lt;size=99&gt;</b> &lt;color=red&gt;Sly&lt;/color&gt;");
}

TEST_F(PropertiesFixture, ModeNamesTeamNamesAndTheSavedClass) {
  EXPECT_EQ(PlayerProperties::GetName(kit::GameMode::TDM), "Team Death Match");
  EXPECT_EQ(PlayerProperties::GetName(kit::GameMode::FFA), "Free For All");
  EXPECT_EQ(PlayerProperties::GetName(kit::GameMode::DM), "DM");
  EXPECT_EQ(PlayerProperties::GetTeamName(Team::Recon), "Recon");
  EXPECT_EQ(PlayerProperties::GetTeamName(Team::All), "Global");
  EXPECT_EQ(PlayerProperties::GetTeamColor(Team::None), glm::vec4(1.0f));
  // Stored numbers outside the known classes, here 7 and -1, read as Assault, while 2 reads as
  // Support.
  for (const auto& [stored, read] : std::vector<std::pair<int, kit::PlayerClass>>{
           {2, kit::PlayerClass::Support}, {7, kit::PlayerClass::Assault}, {-1, kit::PlayerClass::Assault}}) {
    core::keys::kPlayerClass.write(engine.prefs(), stored);
    EXPECT_EQ(PlayerProperties::GetSavePlayerClass(engine.prefs()), read) << stored;
  }
  PlayerProperties::SavePlayerClass(engine.prefs(), kit::PlayerClass::Engineer);
  EXPECT_EQ(core::keys::kPlayerClass.read(engine.prefs()), 3);
}

TEST_F(PropertiesFixture, TheHubPassesOnlyCheckedValues) {
  std::vector<std::string> heard;
  kit::kv_NetworkEvents& hub = kit::kv_NetworkEvents::of(engine);
  // Both subscriptions are made before the peer sends anything. Room keys get the prefix "room ",
  // so one list shows which event carried each key and in what order.
  hub.PlayerPropertiesChanged.subscribe([&](const RoomPlayer&, const engine::net::Properties& changed, engine::net::ActorNumber) {
    for (const auto& [key, value] : changed) heard.push_back(key);
  });
  hub.RoomPropertiesChanged.subscribe([&](const engine::net::Properties& changed, engine::net::ActorNumber) {
    for (const auto& [key, value] : changed) heard.push_back("room " + key);
  });
  net.set_room_flags(true, true);
  const engine::net::ActorNumber peer = net.add_stand_in("Peer");
  net.poll();
  // A bad value is dropped on its own and does not take its neighbours with it: the unknown team
  // and the kills sent as text go, the integer score passes.
  net.stand_in_sets_player_properties(peer, peer,
                                      {{k::kTeam, std::string("Blue")}, {k::kKills, std::string("9")}, {k::kScore, std::int32_t{5}}});
  net.stand_in_sets_room_properties(peer, {{k::kGameMode, std::int32_t{9}}, {k::kBotSkill, std::int32_t{2}}, {k::kTeam1Score, 1.5f}});
  net.poll();
  EXPECT_EQ(heard, (std::vector<std::string>{"Score", "room BotSkill"}));
  // The four are the team, the kills, the game mode 9 and the team score sent as a float. Each one
  // is counted against the peer that sent it.
  EXPECT_EQ(net.bad_input_count(peer), 4);
}

}  // namespace
