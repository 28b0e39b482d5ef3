// The local player in a match with its HUD: a team of its own (a Delta bot gives up its place),
// kills and deaths written by the player alone as the kill feed credits them, the kill cam and the
// respawn after the kit's delay, and the scoreboard while Tab is held.
#include "arena/arena_hud.hpp"
#include "arena/arena_player.hpp"
#include "frontend/main_menu_manager.hpp"
#include "frontend/mode_selection.hpp"
#include "arena/player_properties.hpp"
#include "arena_fixture.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_kill_cam_ui.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/kv_scoreboard.hpp"
#include "scenes/arena_scene.hpp"
#include "weapons/kv_blast.hpp"
#include "weapons/weapon_templates.hpp"

namespace {

using arena::PlayerProperties;

// Each test starts in a running offline team match: SetUp goes through the lobby, loads the arena
// scene and steps it before the body runs. life() and me() dereference what they find without a
// check, so they hold only once SetUp has passed and while the match scene is loaded.
class PlayerMatchTest : public arena_test::MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    kit::MatchSettings s;
    s.Mode = kit::GameMode::TDM;
    // One of the six gives its place to the player, so the roster keeps five bots: two in Delta
    // and three in Recon.
    s.BotCount = 6;
    s.ScoreLimit = 0;
    s.TimeLimit = 0;
    runner.emplace(engine, 9, 1.0f / 30.0f);
    scenes::arena_scene_options() = scenes::ArenaSceneOptions{true, true};
    // The lobby has to start the match before the arena loads. A failed assertion here ends SetUp,
    // and gtest then skips the test body, so the unchecked accessors are never reached.
    ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, s, "Tester"));
    ASSERT_TRUE(engine.load_scene(scenes::kArena));
    runner->step(3);
  }
  arena::ArenaPlayerLife& life() { return *engine.find_first<arena::ArenaPlayerLife>(); }
  const engine::net::RoomPlayer& me() { return *engine::net::service(engine).local_player(); }
};

TEST_F(PlayerMatchTest, ThePlayerJoinsDeltaInTheFirstBotsPlace) {
  EXPECT_EQ(life().PlayerTeam(), kit::Team::Delta);
  EXPECT_EQ(PlayerProperties::GetPlayerTeam(me()), kit::Team::Delta);
  ASSERT_NE(life().Body(), nullptr);
  EXPECT_EQ(roster().Team1PlayersSlots.front().Player, "Tester");
  int delta = 0, recon = 0;
  // The conditional yields one of the two counters itself, so += 1 lands on it. Any team other
  // than Delta counts as Recon here.
  for (const arena::BotsStats& b : roster().BotsStatistics) (b.Team == kit::Team::Delta ? delta : recon) += 1;
  EXPECT_EQ(delta, 2) << "two bots and the player against three";
  EXPECT_EQ(recon, 3);
}

TEST_F(PlayerMatchTest, ABotsKillShowsTheKillCamCountsForTheBotAndThePlayerComesBack) {
  const std::string bot = roster().BotsStatistics.back().Name;  // a Recon bot
  // After the respawn this pointer is only compared with the new body, never dereferenced, because
  // the first body may be gone by then.
  engine::Entity* first_body = life().Body();
  auto* damage = first_body->find<kit::kv_PlayerDamage>();
  runner->run_game_seconds(2.5);  // past the spawn protection
  weapons::DamageData hit;
  hit.Damage = 500.0f;
  hit.From = bot;
  hit.GunID = 1;
  hit.Cause = weapons::DamageCause::Bot;
  damage->GetDamage(hit);
  ASSERT_TRUE(damage->isDead());
  // The death, the bot's kill and the Recon point are read only after these steps, which give the
  // result time to pass through the network layer and the kill feed.
  runner->step(3);
  EXPECT_EQ(PlayerProperties::GetDeaths(me()), 1);
  EXPECT_EQ(roster().FindStats(bot)->Kills, 1) << "the master credits the bot";
  EXPECT_EQ(PlayerProperties::GetRoomScore(*engine::net::service(engine).room(), kit::Team::Recon), 1);
  auto* cam = engine.find_first<kit::kv_KillCamUI>();
  ASSERT_TRUE(cam->IsShowing());
  EXPECT_NE(cam->KillerText->text.find(bot), std::string::npos);
  // The wait is taken from the game data, so it follows a changed respawn delay; the extra 0.3 s
  // is margin for the new body to appear.
  runner->run_game_seconds(kit::kv_GameData::Instance().PlayerRespawnTime + 0.3);
  ASSERT_NE(life().Body(), nullptr);
  EXPECT_NE(life().Body(), first_body);
  EXPECT_FALSE(life().Body()->find<kit::kv_PlayerDamage>()->isDead());
  // The starting body counts as the first life and the respawned one as the second.
  EXPECT_EQ(life().Lives(), 2);
  EXPECT_FALSE(cam->IsShowing());
}

TEST_F(PlayerMatchTest, APlayersKillOfABotIsWrittenByThePlayerAndCountsForTheTeam) {
  const std::string bot = roster().BotsStatistics.back().Name;
  // The statistics hold only names, so the live agent is looked up by AIName; empty references in
  // AllBots are skipped.
  arena::kv_AIShooterAgent* victim = nullptr;
  for (const auto& ref : roster().AllBots)
    if (ref && ref->AIName == bot) victim = ref.get();
  ASSERT_NE(victim, nullptr);
  // A head shot from the player's rifle, as the player's round reports it.
  victim->entity().find<arena::kv_AIShooterHealth>()->GetDamage(500, "Rifle A", glm::vec3(0.0f),
                                                              kit::kv_GameSettings::Instance().LocalViewID, false,
                                                              kit::Team::Delta, true);
  runner->step(3);
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  EXPECT_EQ(PlayerProperties::GetKills(me()), 1);
  // A head shot pays its bonus on top of the kill reward, so both are summed. Reading them from
  // the game data keeps the test valid when the rewards are tuned.
  EXPECT_EQ(PlayerProperties::GetPlayerScore(me()), data.ScoreReward.ScorePerKill + data.ScoreReward.ScorePerHeadShot);
  EXPECT_EQ(PlayerProperties::GetRoomScore(*engine::net::service(engine).room(), kit::Team::Delta), 1);
  EXPECT_EQ(roster().FindStats(bot)->Deaths, 1);
}

TEST_F(PlayerMatchTest, ABotsGrenadeHurtsItsEnemiesAndSparesItsTeamMates) {
  runner->run_game_seconds(2.5);  // past the spawn protection
  auto* damage = life().Body()->find<kit::kv_PlayerDamage>();
  struct Case {
    kit::Team thrower;
    bool hurts;
  };
  for (const Case& c : {Case{kit::Team::Delta, false}, Case{kit::Team::Recon, true}}) {
    // Health is read again for each blast, so the second case is measured against what the first
    // one left.
    const float before = damage->health;
    engine::Entity& blast =
        engine.spawn(weapons::explosion_template(), life().Body()->transform().position() + glm::vec3(2.0f, 0.5f, 0.0f));
    auto* b = blast.find<weapons::kv_Blast>();
    // Damage and thrower are set between the spawn and the step, so the blast is already
    // configured when the step runs it.
    b->explosionDamage = 40.0f;
    b->AISetUp(1234, c.thrower, "Thrower");
    runner->step();
    // One comparison covers both cases: the Delta blast must leave health as it was, the Recon
    // blast must lower it.
    EXPECT_EQ(damage->health < before, c.hurts) << static_cast<int>(c.thrower);
  }
}

TEST_F(PlayerMatchTest, ThePauseKeyHoldsTheMatchAndLeavingReturnsToTheModeSelection) {
  auto& hud = *engine.find_first<arena::ArenaHud>();
  // Press and release are separated by a step, so the game sees the key go down in one frame and
  // up in the next.
  engine::Input::of(engine).press_button(engine::input_names::kBack);
  runner->step();
  engine::Input::of(engine).release_button(engine::input_names::kBack);
  runner->step();
  ASSERT_TRUE(hud.SettingsPanel->active());
  EXPECT_EQ(engine.clock().speed(), 0.0f) << "an offline match waits for its player";
  hud.CloseSettings();
  EXPECT_EQ(engine.clock().speed(), 1.0f);
  // The flag stays true while the match runs and is cleared by the leave button. Checking it on
  // both sides of the press shows that leaving is what clears it.
  EXPECT_TRUE(frontend::MainMenuManager::kickedFromMulti.get());
  hud._LeaveMatchButton();
  runner->step();
  EXPECT_EQ(engine.active_scene().name(), "MainMenu");
  EXPECT_FALSE(frontend::MainMenuManager::kickedFromMulti.get()) << "left by choice, not removed";
  EXPECT_FALSE(engine::net::service(engine).in_room());
  EXPECT_TRUE(engine.find_first<frontend::ModeSelection>() != nullptr) << "the mode selection is open again";
}

TEST_F(PlayerMatchTest, TheScoreboardShowsWhileTabIsHeld) {
  engine::Entity* panel = engine.find_first<kit::kv_Scoreboard>()->Panel.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->active());
  engine::Input::of(engine).press_button(engine::input_names::kScoreboard);
  runner->step(2);
  EXPECT_TRUE(panel->active());
  const auto rows = engine.find_first<kit::kv_Scoreboard>()->Rows();
  // One row for the player plus one for each bot: 1 + 5 = 6 in this match.
  EXPECT_EQ(rows.size(), 1u + roster().BotsStatistics.size());
  const std::string& delta = engine.find_first<kit::kv_Scoreboard>()->Team1Text->text;
  EXPECT_NE(delta.find("Tester"), std::string::npos);
  engine::Input::of(engine).release_button(engine::input_names::kScoreboard);
  runner->step(2);
  EXPECT_FALSE(panel->active());
}

}  // namespace
