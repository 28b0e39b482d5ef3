// Whole arena matches through the real scene: the same seed gives the same statistics, free-for-
// all ends at its score limit with the leader as winner, the finish pays into the campaign's keys,
// and a full room of bots fights for minutes without a stuck bot and without growing.
//
// The long match runs 120 s of game time by default; GRAYLOCK_ARENA_SOAK=1 makes it the full five
// minutes.
#include "arena_fixture.hpp"
#include "core/saved_keys.hpp"
#include "engine/memory_analytics.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_game_finish.hpp"
#include "scenes/arena_match_run.hpp"

#include <cstdlib>

namespace {

using arena_test::MatchFixture;
namespace keys = core::keys;

nlohmann::json play(std::uint64_t seed) {
  engine::Engine engine;
  scenes::register_scenes(engine);
  scenes::ArenaRunOptions o;
  o.mode = kit::GameMode::TDM;
  o.bots = 10;
  o.seconds = 45.0;
  o.seed = seed;
  o.score_limit = 0;
  return scenes::run_arena_match(engine, o).report;
}

TEST(ArenaDeterminismTest, ASeededMatchPlayedTwiceEndsWithTheSameStatistics) {
  const nlohmann::json first = play(21);
  const nlohmann::json second = play(21);
  EXPECT_EQ(first.dump(), second.dump());
  EXPECT_TRUE(first.value("finished", false));
  int kills = 0;
  for (const auto& bot : first["bot_stats"]) kills += bot["kills"].get<int>();
  EXPECT_GT(kills, 0) << "the bots fought";
  EXPECT_NE(play(22)["bot_stats"].dump(), first["bot_stats"].dump()) << "another seed, another match";
}

TEST_F(MatchFixture, FreeForAllEndsAtTheScoreLimitWithTheLeaderAsWinner) {
  kit::MatchSettings s;
  s.Mode = kit::GameMode::FFA;
  s.BotCount = 12;
  s.ScoreLimit = 3;
  s.TimeLimit = 600;
  start(s);
  ASSERT_TRUE(runner->run_until([&] { return referee().MatchEnded(); }, 30 * 600));
  EXPECT_LT(referee().ElapsedSeconds(), 600.0);
  int best = 0;
  std::string leader;
  for (const arena::BotsStats& b : roster().BotsStatistics) {
    EXPECT_EQ(b.Team, kit::Team::None);
    EXPECT_EQ(b.Score, b.Kills * kit::kv_GameData::Instance().ScoreReward.ScorePerKill);
    if (b.Kills > best) {
      best = b.Kills;
      leader = b.Name;
    }
  }
  EXPECT_GE(best, 3);
  EXPECT_EQ(referee().Winner(), leader);
  // The team scores are not kept in free-for-all.
  EXPECT_EQ(engine::net::find_property(engine::net::service(engine).room()->properties, "Team1Score"), nullptr);
}

TEST_F(MatchFixture, TheFinishPaysIntoTheCampaignsKeysOnce) {
  keys::kGold.write(engine.prefs(), 20);
  keys::kExperience.write(engine.prefs(), 430);
  kit::MatchSettings s;
  s.Mode = kit::GameMode::TDM;
  s.BotCount = 4;
  s.ScoreLimit = 0;
  s.TimeLimit = 130;
  start(s);
  ASSERT_TRUE(runner->run_until([&] { return engine.find_first<kit::kv_GameFinish>()->Paid().has_value(); }, 30 * 140));
  runner->run_real_seconds(1.2);  // the level update a second later
  const kit::MatchPay pay = *engine.find_first<kit::kv_GameFinish>()->Paid();
  EXPECT_EQ(pay.SecondsPlayed, 130);
  EXPECT_EQ(pay.Total, 130) << "the watching host scores only its time";
  EXPECT_EQ(pay.Gold, 130 / 8);
  EXPECT_EQ(keys::kGold.read(engine.prefs()), 20 + 16);
  EXPECT_EQ(keys::kExperience.read(engine.prefs()), 560);
  EXPECT_EQ(keys::kMultiCount.read(engine.prefs()), 1);
  EXPECT_EQ(keys::kLastLevel.read(engine.prefs()), 1) << "the level update ran from the finish screen";
  // The sheet is paid once, whatever else the room says afterwards.
  engine.find_first<kit::kv_GameFinish>()->Finish("Delta");
  EXPECT_EQ(keys::kMultiCount.read(engine.prefs()), 1);
}

TEST_F(MatchFixture, AFullRoomOfBotsFightsForMinutesWithoutAStuckBotOrGrowth) {
  const bool soak = std::getenv("GRAYLOCK_ARENA_SOAK") != nullptr;
  const double seconds = soak ? 300.0 : 120.0;
  kit::MatchSettings s;
  s.Mode = kit::GameMode::FFA;
  s.BotCount = 32;
  s.ScoreLimit = 0;
  s.TimeLimit = static_cast<int>(seconds) + 10;
  start(s);
  ASSERT_EQ(roster().BotsStatistics.size(), 32u);
  std::size_t objects_at_warm = 0;
  std::size_t routines_at_warm = 0;
  int shots_seen = 0;
  for (int second = 1; second <= static_cast<int>(seconds); ++second) {
    runner->run_game_seconds(1.0);
    const double now = engine.clock().game_seconds();
    for (arena::kv_AIShooterAgent* bot : engine.find_every<arena::kv_AIShooterAgent>()) {
      if (bot->IsDead() || !bot->IsInitialized()) continue;
      ASSERT_LT(now - bot->LastActiveTime(), 20.0) << bot->AIName << " has neither moved nor fired for 20 s at " << now;
    }
    if (second == 30) {
      objects_at_warm = engine.entity_count();
      routines_at_warm = engine.running_routine_count();
    }
  }
  for (arena::kv_AIShooterAgent* bot : engine.find_every<arena::kv_AIShooterAgent>()) shots_seen += bot->ShotsFired();
  EXPECT_GT(shots_seen, 0);
  EXPECT_EQ(roster().BotsStatistics.size(), 32u) << "nobody lost for good";
  // Flat: after the first half minute the match holds the same number of objects and routines,
  // give or take the bodies and rounds in flight.
  EXPECT_LT(engine.entity_count(), objects_at_warm + objects_at_warm / 8 + 64);
  EXPECT_LT(engine.running_routine_count(), routines_at_warm + 64);
}

}  // namespace
