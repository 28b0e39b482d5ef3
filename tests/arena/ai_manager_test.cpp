// The bot roster: who spawns in which team, places handed to humans and given back, respawns,
// kills and deaths, the statistics calls checked before use, and the edges of its queries.
#include "arena/bots_stats_text.hpp"
#include "arena_fixture.hpp"
#include "engine/log.hpp"
#include "kit/room_keys.hpp"

#include <algorithm>
#include <set>

namespace {

using arena_test::RosterFixture;
using kit::Team;
namespace k = kit::room_keys;

// Zero goes into both limits, and a test that names just a mode gets six bots.
// RosterFixture::start passes these settings on only when it opens the room itself; if the test
// has already opened one, they are ignored.
kit::MatchSettings match(kit::GameMode mode, int bots = 6) {
  kit::MatchSettings s;
  s.Mode = mode;
  s.BotCount = bots;
  s.ScoreLimit = 0;
  s.TimeLimit = 0;
  return s;
}

// Counts exact name matches over the whole inbox, whatever the arguments, so a test can demand a
// precise number of calls and not merely that one arrived.
int calls_named(const std::vector<engine::net::OfflineNetwork::ReceivedCall>& inbox, std::string_view name) {
  return static_cast<int>(std::count_if(inbox.begin(), inbox.end(), [&](const auto& c) { return c.name == name; }));
}

// --- Who spawns ---

struct SpawnCase {
  kit::GameMode mode;
  int bots;
  // Expected teams in spawn order; the length doubles as the expected number of bodies in AllBots.
  std::vector<Team> teams;
  std::size_t places_per_team;
};

// Built on RosterFixture, so each parameter runs with an engine, room and roster of its own.
class RosterSpawnTest : public RosterFixture, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(RosterSpawnTest, OfflinePracticeFillsTheTeamsDeltaFirstOrOneTeam) {
  const SpawnCase& c = GetParam();
  start(match(c.mode, c.bots));
  std::vector<Team> teams;
  for (const arena::BotsStats& s : roster->BotsStatistics) teams.push_back(s.Team);
  // Comparing whole vectors checks the order too: Recon ahead of Delta would fail even with the
  // right totals.
  EXPECT_EQ(teams, c.teams);
  EXPECT_EQ(roster->AllBots.size(), c.teams.size());
  EXPECT_EQ(roster->Team1PlayersSlots.size(), c.places_per_team);
  EXPECT_EQ(roster->Team2PlayersSlots.size(), c.places_per_team);
  const std::vector<std::string> n = names();
  EXPECT_EQ(std::set<std::string>(n.begin(), n.end()).size(), n.size()) << "names are never given twice";
}

// Six bots give 6 / 2 = 3 places a side, and 7 / 2 rounds down to the same 3. The FFA case keeps
// its odd 3 because nothing is split between teams, and its place lists stay empty.
INSTANTIATE_TEST_SUITE_P(
    Modes, RosterSpawnTest,
    ::testing::Values(SpawnCase{kit::GameMode::TDM, 6, {Team::Delta, Team::Delta, Team::Delta, Team::Recon, Team::Recon, Team::Recon}, 3},
                      // An odd count spawns one bot fewer.
                      SpawnCase{kit::GameMode::TDM, 7, {Team::Delta, Team::Delta, Team::Delta, Team::Recon, Team::Recon, Team::Recon}, 3},
                      SpawnCase{kit::GameMode::FFA, 3, {Team::None, Team::None, Team::None}, 0}));

TEST_F(RosterFixture, ARoomOfManyPlayersGetsAtMost31BotsAndNumberedNamesPastTheList) {
  // A multiplayer room with bots sizes its roster by its seats, which nothing else bounds.
  ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, match(kit::GameMode::FFA), "Tester"));
  // StartOfflineMatch has already entered a room. Leaving it makes way for one with its own size
  // and properties, and start() then finds a room open and does not make another.
  net().leave_room();
  engine::net::RoomOptions big{"big", 500, true, true, {{k::kWithBots, true}, {k::kGameMode, std::int32_t{1}}}};
  ASSERT_TRUE(net().create_room(big));
  start(match(kit::GameMode::FFA), true);
  // 500 seats would ask for far more bots than this. The cap has to hold for the count and, on the
  // next line, for the records spawned from it.
  EXPECT_EQ(roster->NumberOfBots, kit::kMaxBots);
  EXPECT_EQ(roster->BotsStatistics.size(), static_cast<std::size_t>(kit::kMaxBots));
  // With the list emptied, the next two spawns have to make up their names. They call SpawnBot
  // directly and so go past kMaxBots, which start() had already reached.
  roster->BotsNames.clear();
  roster->SpawnBot(nullptr, Team::None);
  roster->SpawnBot(nullptr, Team::None);
  // Records 0 to kMaxBots - 1 come from start(), so the two extra ones sit at kMaxBots and
  // kMaxBots + 1. The references are taken after both spawns, because a growing vector may move
  // its elements.
  const std::string& a = roster->BotsStatistics[kit::kMaxBots].Name;
  const std::string& b = roster->BotsStatistics[kit::kMaxBots + 1].Name;
  EXPECT_EQ(a, "John 2");
  EXPECT_EQ(b, "William 2");
  EXPECT_TRUE(arena::IsSendableBotName(a));
}

// --- Places ---

TEST_F(RosterFixture, AHumanWhoPicksATeamTakesTheFirstBotsPlaceAndThatBotDoesNotReturn) {
  start(match(kit::GameMode::TDM, 8));
  // A copy, not a reference: the place's Bot field is emptied when the human takes it, and the
  // name is needed to the end of the test.
  const std::string displaced = roster->Team2PlayersSlots.front().Bot;
  const engine::net::ActorNumber human = seat("Human");
  step();
  // Picking a team is a change of player property that the roster reacts to, so frames must run
  // before the places are looked at.
  net().stand_in_sets_player_properties(human, human, {{k::kTeam, std::string("Recon")}});
  step(2);
  EXPECT_EQ(roster->Team2PlayersSlots.front().Player, "Human");
  EXPECT_TRUE(roster->Team2PlayersSlots.front().Bot.empty());
  EXPECT_EQ(roster->FindStats(displaced), nullptr) << "gone from every scoreboard at once";
  EXPECT_EQ(calls_named(net().inbox(human), "SyncBotStat"), 1);
  // The record is gone but the body is still in AllBots, so the two lists differ in length until
  // this bot dies. kill() also needs a live body to work on.
  ASSERT_NE(body(displaced), nullptr) << "it fights on";
  kill(displaced);
  run(kit::kv_GameData::Instance().PlayerRespawnTime + 0.5);
  EXPECT_EQ(body(displaced), nullptr);
  // Eight at the start, less the displaced one, whose death brought no replacement.
  EXPECT_EQ(roster->AllBots.size(), 7u);
}

TEST_F(RosterFixture, APlaceComesBackWhenItsHumanLeavesTheTeamAndAFreshBotKeepsTheTeamsEven) {
  start(match(kit::GameMode::TDM, 8));
  const engine::net::ActorNumber human = seat("Human");
  step();
  // One change by the human and the bot counts expected after it. The steps build on each other,
  // so their order in the table matters.
  struct Step {
    const char* what;
    std::function<void()> act;
    int delta_bots, recon_bots;
  };
  // From 4 and 4, joining Recon costs that side a bot (4, 3). Changing to Delta costs Delta one
  // and gives Recon one back (3, 4). Leaving returns the last place (4, 4).
  const std::vector<Step> steps = {
      {"joins Recon", [&] { net().stand_in_sets_player_properties(human, human, {{k::kTeam, std::string("Recon")}}); }, 4, 3},
      {"changes to Delta", [&] { net().stand_in_sets_player_properties(human, human, {{k::kTeam, std::string("Delta")}}); }, 3, 4},
      {"leaves the room", [&] { net().remove_stand_in(human); }, 4, 4},
  };
  for (const Step& s : steps) {
    s.act();
    step(2);
    // count_in reads the records, not the bodies, so a displaced bot that is still fighting is not
    // counted here.
    EXPECT_EQ(count_in(Team::Delta), s.delta_bots) << s.what;
    EXPECT_EQ(count_in(Team::Recon), s.recon_bots) << s.what;
  }
}

TEST_F(RosterFixture, ARoomWithoutBotsSetsUpItsPlacesButDeletesNothing) {
  ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, match(kit::GameMode::TDM), "Tester"));
  net().leave_room();
  ASSERT_TRUE(net().create_room({"room", 8, true, true, {{k::kWithBots, false}}}));
  start(match(kit::GameMode::TDM), true);
  EXPECT_TRUE(roster->BotsStatistics.empty());
  // The places follow from the room's 8 seats, four a side, even though no bot was spawned to fill
  // them.
  EXPECT_EQ(roster->Team1PlayersSlots.size(), 4u);
  const engine::net::ActorNumber human = seat("Human");
  step();
  net().stand_in_sets_player_properties(human, human, {{k::kTeam, std::string("Delta")}});
  step();
  // The human did pick Delta, yet the place stays unclaimed: the swapping of humans for bots does
  // not run in a room without bots.
  EXPECT_TRUE(roster->Team1PlayersSlots.front().Player.empty());
}

// --- Respawns ---

TEST_F(RosterFixture, TwoDeathsRespawnInOrderEachAfterItsOwnDelay) {
  start(match(kit::GameMode::FFA, 4));
  const double delay = kit::kv_GameData::Instance().PlayerRespawnTime;
  const std::string first = names()[0], second = names()[1];
  // Kept as a plain number, because the body it belongs to will have been replaced by the time it
  // is compared.
  const int first_view = body(first)->ViewID();
  kill(first);
  run(1.0);
  kill(second);
  EXPECT_EQ(roster->PendingRespawns(), 2u);
  // Counting from the first death, the second comes at 1.0. This run ends at delay - 0.1, with
  // both still waiting; the next ends at delay + 0.1, past the first respawn only; the last ends
  // at delay + 1.1, past the second, due at delay + 1.0.
  run(delay - 1.0 - 0.1);
  EXPECT_EQ(body(first), nullptr);
  run(0.2);
  ASSERT_NE(body(first), nullptr) << "the earlier death first";
  EXPECT_EQ(body(second), nullptr);
  EXPECT_NE(body(first)->ViewID(), first_view) << "a new body";
  // The record has to follow the bot to its new body, or its view identifier would still name the
  // old one.
  EXPECT_EQ(roster->FindStats(first)->ViewID, body(first)->ViewID());
  run(1.0);
  EXPECT_NE(body(second), nullptr);
  EXPECT_EQ(roster->AllBots.size(), 4u);
}

TEST_F(RosterFixture, ASecondDeathReportQueuesNothingAndAVanishedBodyStillRespawns) {
  start(match(kit::GameMode::FFA, 3));
  const std::string name = names()[0];
  // Fetched before the kill, since body() may no longer find a dead bot, while the test still
  // needs the object for the second report and for destroying it.
  arena::kv_AIShooterAgent* dead = body(name);
  kill(name);
  roster->OnBotDeath(*dead, nullptr);  // the same death again
  EXPECT_EQ(roster->PendingRespawns(), 1u);
  // From here the pending respawn has no old body to refer to, so it must work from what the
  // roster itself remembers.
  engine.destroy(dead->entity());  // the body goes before its respawn
  run(kit::kv_GameData::Instance().PlayerRespawnTime + 0.2);
  EXPECT_EQ(roster->PendingRespawns(), 0u);
  ASSERT_NE(body(name), nullptr);
  // The queue keeps working: the next death respawns too.
  kill(name);
  // A queue left stuck by the destroyed body would show here, as the second death would then bring
  // nobody back.
  run(kit::kv_GameData::Instance().PlayerRespawnTime + 0.2);
  EXPECT_NE(body(name), nullptr);
}

// --- Kills ---

TEST_F(RosterFixture, KillsAndDeathsCountOnTheRecordsOfBothBots) {
  start(match(kit::GameMode::FFA, 3));
  const std::string killer = names()[0], victim = names()[1];
  const int per_kill = kit::kv_GameData::Instance().ScoreReward.ScorePerKill;
  kill(victim, killer);
  // The victim needs a new body before it can be killed again, as kill() fails on a bot without
  // one. The wait also shows that the record's counts outlast a respawn.
  run(kit::kv_GameData::Instance().PlayerRespawnTime + 0.2);
  kill(victim, killer);
  EXPECT_EQ(roster->FindStats(killer)->Kills, 2);
  EXPECT_EQ(roster->FindStats(killer)->Score, 2 * per_kill);
  EXPECT_EQ(roster->FindStats(victim)->Deaths, 2);
  EXPECT_EQ(roster->FindStats(victim)->Kills, 0);
}

TEST_F(RosterFixture, TheBotWithMoreKillsIsTheEarliestOfTheBest) {
  start(match(kit::GameMode::FFA, 3));
  struct Case {
    std::vector<int> kills;
    std::optional<std::size_t> best;
  };
  // In {0, 3, 3} the tie goes to index 1; a search that replaced its best on equal kills would
  // return 2. All zeros still give the first bot, and an empty roster gives no value.
  for (const Case& c : {Case{{0, 3, 3}, 1}, Case{{0, 0, 0}, 0}, Case{{1, 0, 2}, 2}, Case{{}, std::nullopt}}) {
    roster->BotsStatistics.resize(c.kills.size());
    for (std::size_t i = 0; i < c.kills.size(); ++i) {
      roster->BotsStatistics[i].Name = "Bot" + std::to_string(i);
      roster->BotsStatistics[i].Kills = c.kills[i];
    }
    const auto best = roster->GetBotWithMoreKills();
    ASSERT_EQ(best.has_value(), c.best.has_value());
    if (c.best) {
      EXPECT_EQ(best->Name, "Bot" + std::to_string(*c.best));
    }
  }
}

TEST_F(RosterFixture, DeadBotsAreNoTargets) {
  start(match(kit::GameMode::FFA, 4));
  // Two dead bots side by side in the roster.
  roster->AllBots[1]->entity().name += " (die)";
  // Death is marked by a suffix on the entity's name. Neighbours are chosen because a loop that
  // erases one entry and then steps on would skip the second.
  roster->AllBots[2]->entity().name += " (die)";
  const engine::Transform& asker = *roster->AllBots[0]->AimTarget();
  const auto others = roster->GetOtherBots(asker, Team::None);
  // Four bots, less the asker and the two marked dead, leave the one at index 3.
  ASSERT_EQ(others.size(), 1u);
  EXPECT_EQ(others[0], roster->AllBots[3]->AimTarget());
}

// --- The statistics calls ---

TEST_F(RosterFixture, NewcomersLearnTheWholeRosterEvenBeforeTheFirstSpawn) {
  ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, match(kit::GameMode::TDM), "Tester"));
  const engine::net::ActorNumber early = seat("Early");
  net().poll();  // seated before the roster exists
  start(match(kit::GameMode::TDM));
  step();
  const engine::net::ActorNumber late = seat("Late");
  step(2);
  for (engine::net::ActorNumber who : {early, late}) {
    const auto& inbox = net().inbox(who);
    // Searched from the back to judge the latest full roster a player received, as an earlier one
    // may have been sent with fewer bots in it.
    auto it = std::find_if(inbox.rbegin(), inbox.rend(), [](const auto& c) { return c.name == "SyncAllBotsStats"; });
    ASSERT_NE(it, inbox.rend()) << who;
    EXPECT_EQ(arena::ParseBotsStats(*engine::net::as_string(it->args[0]))->size(), 6u);
  }
}

TEST_F(RosterFixture, BadStatisticsCallsChangeNothingAndAreLoggedOncePerSender) {
  start(match(kit::GameMode::FFA, 3));
  const std::vector<arena::BotsStats> before = roster->BotsStatistics;
  const std::string name = names()[0];
  const engine::net::ActorNumber master = net().local_actor();
  engine::log::Capture log;
  struct Case {
    const char* what;
    std::function<void()> send;
  };
  // These go straight into the methods with the master as sender, so it is the content that gets
  // them refused. The short record has three fields where the good text below has six.
  const std::vector<Case> cases = {
      {"an unknown command", [&] { roster->SyncBotStat(name, 0, 9, master); }},
      {"an unknown bot", [&] { roster->SyncBotStat("Nobody", 0, 0, master); }},
      {"a view identifier of a scene object", [&] { roster->SyncBotStat(name, 5, 3, master); }},
      {"a short record", [&] { roster->SyncAllBotsStats("Cody,0,1|", master); }},
      {"a number that is not one", [&] { roster->SyncAllBotsStats("Cody,0,1,0,1,x|", master); }},
      {"a team past All", [&] { roster->SyncAllBotsStats("Cody,0,1,0,7,1001|", master); }},
  };
  for (const Case& c : cases) {
    c.send();
    EXPECT_EQ(roster->BotsStatistics, before) << c.what;
  }
  // Every refusal is counted, all six, while the log check that follows allows a single warning
  // line for the same sender.
  EXPECT_EQ(net().bad_input_count(master), static_cast<int>(cases.size()));
  int warnings = 0;
  for (const std::string& line : log.lines()) warnings += line.find("dropped bad input") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);

  // The same calls from a player who is not the master never reach the roster.
  const engine::net::ActorNumber peer = seat("Peer");
  step();
  net().stand_in_calls(peer, arena::kv_AIMananger::kViewID, "SyncAllBotsStats", engine::net::CallTarget::all(),
                       {std::string("")});
  net().stand_in_calls(peer, arena::kv_AIMananger::kViewID, "SyncBotStat", engine::net::CallTarget::all(),
                       {name, std::int32_t{0}, std::uint8_t{2}});
  step();
  EXPECT_EQ(roster->BotsStatistics, before);
  // Counted under the peer's own number, separately from the master's six.
  EXPECT_EQ(net().bad_input_count(peer), 2);

  // A good text replaces the roster's copy and says how many it holds.
  roster->SyncAllBotsStats("Cody,0,1,0,1,1001|Sarah,0,0,0,2,2001|", master);
  // Two records where there were three: the text replaces the roster's copy and does not merge
  // into it. The master's earlier refused calls do not stop this one.
  EXPECT_EQ(roster->BotsStatistics.size(), 2u);
  EXPECT_TRUE(roster->hasMasterInfo);
  EXPECT_TRUE(log.contains("Received bot info count: 2"));
}

}  // namespace
