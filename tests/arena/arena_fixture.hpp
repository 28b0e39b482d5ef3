#pragma once
// Small arena matches for the tests. `RosterFixture` builds the few objects a roster needs — an
// offline room, the bot bodies, a game manager with spawn points far apart on open ground, the
// roster and the kill feed — without a level, so a test can kill bots by hand and watch what the
// roster does. `MatchFixture` plays the real "Arena" scene.
#include "arena/bot_template.hpp"
#include "arena/kv_ai_mananger.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/net/net_object.hpp"
#include "engine/net/network.hpp"
#include "engine/net/offline_network.hpp"
#include "engine/physics/box_collider.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "arena/kv_ai_shooter_health.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_game_manager.hpp"
#include "kit/kv_kill_feed.hpp"
#include "kit/kv_lobby.hpp"
#include "kit/kv_room_settings.hpp"
#include "kit/room_values.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/scene_list.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace arena_test {

inline engine::net::OfflineNetwork& offline(engine::Engine& engine) {
  return static_cast<engine::net::OfflineNetwork&>(engine::net::service(engine));
}

class RosterFixture : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 7, 1.0f / 30.0f};
  arena::kv_AIMananger* roster = nullptr;

  /// Opens the room (unless the test opened one), builds the roster's scene and runs its first
  /// frame (the bots spawn).
  void start(kit::MatchSettings settings, bool multiplayer = false, engine::net::Properties extra = {}) {
    if (!net().in_room()) {
      ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, settings, "Tester"));
    }
    if (!extra.empty()) net().set_room_properties(extra);
    net().register_template("BotTeam1", arena::bot_template(kit::Team::Delta, {100.0f, 2.0f, false}));
    net().register_template("BotTeam2", arena::bot_template(kit::Team::Recon, {100.0f, 2.0f, false}));
    engine.begin_batch();
    engine::Entity& ground = engine.create_entity("Ground");
    ground.add<engine::BoxCollider>(glm::vec3(4000.0f, 1.0f, 4000.0f));
    ground.transform().set_position({0.0f, -0.5f, 0.0f});
    engine::Entity& manager_object = engine.create_entity("GameManager");
    auto& manager = manager_object.add<kit::kv_GameManager>();
    manager_object.add<kit::kv_RoomSettings>();
    // Each fighter on a point of its own, hundreds of metres from any other: nobody meets
    // anybody unless a test makes them.
    for (int i = 0; i < 16; ++i)
      for (int team = 0; team < 2; ++team) {
        engine::Entity& p = engine.create_entity("Spawn");
        p.transform().set_position({(team == 0 ? -1.0f : 1.0f) * (300.0f + 150.0f * i), 0.0f, 150.0f * i});
        (team == 0 ? manager.Team1SpawnPoints : manager.Team2SpawnPoints).emplace_back(&p);
        manager.SpawnPoints.emplace_back(&p);
      }
    engine::Entity& feed = engine.create_entity("KillFeed");
    feed.add<engine::net::NetObject>().set_scene_view(12);
    feed.add<kit::kv_KillFeed>();
    engine::Entity& roster_object = engine.create_entity("AIManager");
    roster_object.add<engine::net::NetObject>().set_scene_view(arena::kv_AIMananger::kViewID);
    roster = &roster_object.add<arena::kv_AIMananger>();
    roster->MultiplayerMode = multiplayer;
    engine.end_batch();
    runner.step();
  }

  engine::net::OfflineNetwork& net() { return offline(engine); }
  /// Seats a stand-in player (the practice room is closed to others: it opens for the test).
  engine::net::ActorNumber seat(const std::string& nickname) {
    net().set_room_flags(true, true);
    return net().add_stand_in(nickname);
  }
  void step(int frames = 1) { runner.step(frames); }
  void run(double seconds) { runner.run_game_seconds(seconds); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const arena::BotsStats& s : roster->BotsStatistics) out.push_back(s.Name);
    return out;
  }
  int count_in(kit::Team team) const {
    int n = 0;
    for (const arena::BotsStats& s : roster->BotsStatistics) n += s.Team == team ? 1 : 0;
    return n;
  }
  /// The live body of a bot, or null.
  arena::kv_AIShooterAgent* body(const std::string& name) const {
    for (const auto& ref : roster->AllBots)
      if (arena::kv_AIShooterAgent* a = ref.get(); a && a->AIName == name) return a;
    return nullptr;
  }
  /// Kills a bot as a bot's round would (`killer` may be empty: no bot killed it).
  void kill(const std::string& name, const std::string& killer = {}) {
    arena::kv_AIShooterAgent* victim = body(name);
    ASSERT_NE(victim, nullptr) << name;
    arena::kv_AIShooterAgent* by = killer.empty() ? nullptr : body(killer);
    victim->entity().find<arena::kv_AIShooterHealth>()->GetDamage(1000, "Rifle A", glm::vec3(0.0f),
                                                                by ? by->ViewID() : 0, by != nullptr,
                                                                kit::Team::None, false);
  }
};

class MatchFixture : public ::testing::Test {
 protected:
  engine::Engine engine;
  std::optional<engine::HeadlessRunner> runner;

  void SetUp() override { scenes::register_scenes(engine); }

  /// Opens the room and loads "Arena" (the local player fights only with `fights`).
  void start(kit::MatchSettings settings, bool fights = false, std::uint64_t seed = 7) {
    runner.emplace(engine, seed, 1.0f / 30.0f);
    scenes::arena_scene_options() = scenes::ArenaSceneOptions{false, fights};
    ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(engine, settings, "Tester", fights));
    ASSERT_TRUE(engine.load_scene(scenes::kArena));
    runner->step();
  }
  arena::kv_AIMananger& roster() { return *arena::kv_AIMananger::Instance(engine); }
  kit::kv_RoomSettings& referee() { return *kit::kv_RoomSettings::Find(engine); }
};

}  // namespace arena_test
