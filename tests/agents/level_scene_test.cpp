// Soldiers in the shipped levels, spawned by the mission's spawners from the level data: a player
// who stands still in a soldier's sight dies within twenty seconds (a far one is chased, and shot
// at from cover), a soldier does not see him through the level's walls, and soldiers walk round
// the level's obstacles on its mesh.
#include "agents/agent_nav_mesh.hpp"
#include "agents/cover_finder.hpp"
#include "agents/enemy_agent.hpp"
#include "agents/noise_hub.hpp"
#include "agents/enemy_bullet.hpp"
#include "agents/perception.hpp"
#include "agents/soldier_template.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/player_builder.hpp"
#include "mission/prefab_spawner.hpp"
#include "scenes/level_builder.hpp"
#include "scenes/level_environment.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {

using agents::AgentState;

struct LevelCase {
  const char* level;
  int slot;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.level << " slot " << c.slot; }

std::string case_name(const ::testing::TestParamInfo<LevelCase>& info) {
  return std::string(info.param.level) + "Slot" + std::to_string(info.param.slot);
}

// One slot of a level, its soldiers spawned by PrefabSpawners as the mission scene does.
class LevelScene : public ::testing::TestWithParam<LevelCase> {
 protected:
  void SetUp() override {
    engine.clock().set_physics_step_seconds(0.0334f);
    scenes::LevelBuildHooks hooks;
    hooks.on_soldier = [](engine::Entity& point, const core::SoldierSpawn& soldier,
                          const core::SlotSpawns& slot, const core::EnemyWave*) {
      auto& spawner = point.add<mission::PrefabSpawner>();
      auto settings = agents::SoldierSettings::with_difficulty(slot.difficulty);
      settings.health_bar = false;
      spawner.itemToSpawn = agents::soldier_template(settings);
      spawner.patrolEnemies = soldier.patrols();
      spawner.petrolPoints = soldier.patrol_route;
      spawner.idleEnemies = soldier.key_point.has_value();
      if (soldier.key_point) spawner.keyPoint = *soldier.key_point;
    };
    built = scenes::build_level(engine, GetParam().level, hooks);
    ASSERT_NE(built.root, nullptr) << "content/levels/" << GetParam().level << ".json";
    built.root->set_active(true);
    ASSERT_NE(built.slots[GetParam().slot].enemy_spawn, nullptr);
    built.slots[GetParam().slot].enemy_spawn->set_active(true);
    runner.step();
    soldiers = engine.find_every<agents::EnemyAgent>();
    ASSERT_FALSE(soldiers.empty());
    mesh = agents::AgentNavMesh::of(engine).mesh();
    ASSERT_NE(mesh, nullptr);
  }

  const engine::Physics& physics() { return engine::Physics::of(engine); }

  // A walkable spot in front of `soldier`, 10 to 25 m away, that he sees (`visible`) or that the
  // level's geometry hides from him, and from every other soldier, although it lies in his view
  // cone (`!visible`).
  std::optional<glm::vec3> spot_for(const agents::EnemyAgent& soldier, bool visible) {
    const glm::vec3 eye = soldier.EyePosition();
    const glm::vec3 forward = soldier.transform().forward();
    for (float distance : {16.0f, 12.0f, 20.0f, 10.0f, 24.0f})
      for (float angle : {0.0f, 15.0f, -15.0f, 30.0f, -30.0f, 45.0f, -45.0f}) {
        const float a = glm::radians(angle);
        const glm::vec3 dir(forward.x * std::cos(a) + forward.z * std::sin(a), 0.0f,
                            -forward.x * std::sin(a) + forward.z * std::cos(a));
        const auto spot = mesh->nearest_point(soldier.transform().position() + dir * distance);
        if (!spot) continue;
        const glm::vec3 body = *spot + glm::vec3(0.0f, 0.9f, 0.0f);
        const glm::vec3 head = *spot + glm::vec3(0.0f, 1.6f, 0.0f);
        const bool in_cone = agents::in_view_cone(eye, forward, body, soldier.settings.difficulty.sight_range,
                                                  soldier.settings.view_half_angle, 0.0f);
        const bool clear = agents::line_of_sight(physics(), eye, body, nullptr, agents::kEnemyBulletLayers) ||
                           agents::line_of_sight(physics(), eye, head, nullptr, agents::kEnemyBulletLayers);
        // Hidden means hidden from everywhere he could look from where he stands.
        const bool hidden = !clear && !agents::line_of_sight(physics(), eye + glm::vec3(0, 0.3f, 0), head, nullptr,
                                                             agents::kEnemyBulletLayers);
        if (!in_cone || (visible ? !clear : !hidden)) continue;
        if (!visible && seen_by_another(soldier, body, head)) continue;
        return *spot;
      }
    return std::nullopt;
  }

  // Whether any soldier but `one` has a line of sight to the spot (he would shoot, and be heard).
  bool seen_by_another(const agents::EnemyAgent& one, const glm::vec3& body, const glm::vec3& head) {
    for (const auto* other : soldiers) {
      if (other == &one) continue;
      const glm::vec3 eye = other->EyePosition();
      if (agents::line_of_sight(physics(), eye, body, nullptr, agents::kEnemyBulletLayers) ||
          agents::line_of_sight(physics(), eye, head, nullptr, agents::kEnemyBulletLayers))
        return true;
    }
    return false;
  }

  engine::Engine engine;
  engine::HeadlessRunner runner{engine, 7};
  scenes::BuiltLevel built;
  std::vector<agents::EnemyAgent*> soldiers;
  const engine::NavMesh* mesh = nullptr;
};

class StandingStillInALevel : public LevelScene {};

TEST_P(StandingStillInALevel, APlayerInASoldiersSightDiesWithinTwentySeconds) {
  agents::EnemyAgent* watcher = nullptr;
  std::optional<glm::vec3> spot;
  for (auto* soldier : soldiers)
    if ((spot = spot_for(*soldier, true))) {
      watcher = soldier;
      break;
    }
  ASSERT_TRUE(spot) << "no soldier of the slot has an open spot in front of him";
  engine::Entity& player = mission::build_player(engine, *spot, 0.0f);
  auto* damage = player.find<kit::kv_PlayerDamage>();
  ASSERT_NE(damage, nullptr);

  const bool died = runner.run_until([&] { return damage->isDead(); },
                                     static_cast<long long>(20.0 / runner.frame_time()));
  EXPECT_TRUE(died) << "health left " << damage->health;
  EXPECT_TRUE(watcher->EverEntered(AgentState::Engage) || watcher->EverEntered(AgentState::InCover) ||
              watcher->EverEntered(AgentState::Chase));
}

INSTANTIATE_TEST_SUITE_P(Levels, StandingStillInALevel,
                         ::testing::Values(LevelCase{"env1", 0}, LevelCase{"env1", 17}, LevelCase{"env2", 4},
                                           LevelCase{"env2", 14}),
                         case_name);

class CoverInALevel : public LevelScene {
 protected:
  // A soldier who sees an open spot 31 to 38 m ahead, with cover for him about 30 m from it.
  std::optional<std::pair<agents::EnemyAgent*, glm::vec3>> chase_and_cover() {
    for (auto* soldier : soldiers) {
      const glm::vec3 feet = soldier->transform().position();
      const glm::vec3 eye = soldier->EyePosition();
      const glm::vec3 forward = soldier->transform().forward();
      for (float distance : {33.0f, 31.0f, 35.0f, 38.0f})
        for (float angle : {0.0f, 10.0f, -10.0f, 20.0f, -20.0f, 30.0f, -30.0f}) {
          const float a = glm::radians(angle);
          const glm::vec3 dir(forward.x * std::cos(a) + forward.z * std::sin(a), 0.0f,
                              -forward.x * std::sin(a) + forward.z * std::cos(a));
          const auto spot = mesh->nearest_point(feet + dir * distance);
          if (!spot || glm::length(*spot - feet) < 31.0f) continue;
          const glm::vec3 body = *spot + glm::vec3(0.0f, 0.9f, 0.0f);
          if (!agents::in_view_cone(eye, forward, body, soldier->settings.difficulty.sight_range,
                                    soldier->settings.view_half_angle, 0.0f) ||
              !agents::line_of_sight(physics(), eye, body, nullptr, agents::kEnemyBulletLayers))
            continue;
          // Where he will be when he starts to look for cover, and whether he finds some there.
          const auto search_from = mesh->nearest_point(feet + glm::normalize(*spot - feet) * (distance - 29.0f));
          if (!search_from) continue;
          agents::CoverQuery q;
          q.agent_feet = *search_from;
          q.threat_eye = *spot + glm::vec3(0.0f, 1.6f, 0.0f);
          q.threat_body = body;
          q.max_threat_distance = soldier->settings.engage_range + 5.0f;
          q.cover_mask = engine::layer_bit(kit::kDefaultLayer);
          q.sight_mask = agents::kEnemyBulletLayers;
          q.crouch_eye = agents::EnemyAgent::kEyeHeight - agents::EnemyAgent::kCrouchDrop;
          if (agents::find_cover(physics(), q)) return std::make_pair(soldier, *spot);
        }
    }
    return std::nullopt;
  }
};

TEST_P(CoverInALevel, ASoldierSeesChasesTakesCoverAndKillsAStillPlayer) {
  const auto found = chase_and_cover();
  ASSERT_TRUE(found) << "no soldier with a far open spot and cover on the way";
  agents::EnemyAgent& soldier = *found->first;
  soldier.settings.difficulty.cover_use = 1.0f;
  soldier.settings.difficulty.flank_chance = 0.0f;
  engine::Entity& player = mission::build_player(engine, found->second, 0.0f);
  auto* damage = player.find<kit::kv_PlayerDamage>();
  // The player fires now and then (cover is for a player who fights back), hitting nobody.
  long long frames = 0;
  const bool died = runner.run_until(
      [&] {
        if (++frames % 60 == 0)
          agents::NoiseHub::of(engine).emit(player.transform().position(), agents::NoiseHub::kGunshotRadius, &player, true);
        return damage->isDead();
      },
      static_cast<long long>(20.0 / runner.frame_time()));
  EXPECT_TRUE(died) << "health left " << damage->health;
  EXPECT_TRUE(soldier.EverEntered(AgentState::Chase));
  EXPECT_TRUE(soldier.EverEntered(AgentState::MoveToCover));
  EXPECT_TRUE(soldier.EverEntered(AgentState::InCover));
}

INSTANTIATE_TEST_SUITE_P(Levels, CoverInALevel,
                         ::testing::Values(LevelCase{"env1", 17}, LevelCase{"env2", 14}), case_name);

class WallsInALevel : public LevelScene {};

TEST_P(WallsInALevel, ASoldierDoesNotSeeThroughTheLevelsWalls) {
  agents::EnemyAgent* watcher = nullptr;
  std::optional<glm::vec3> spot;
  for (auto* soldier : soldiers)
    if ((spot = spot_for(*soldier, false))) {
      watcher = soldier;
      break;
    }
  ASSERT_TRUE(spot) << "no soldier of the slot has a hidden spot in front of him";
  // He stands where he is (nobody goes looking either), so only the wall decides what he sees.
  for (auto* soldier : soldiers) {
    soldier->SetGuardPoint(soldier->transform().position());
    soldier->settings.difficulty.search_after = 0.0f;
  }
  engine::Entity& player = mission::build_player(engine, *spot, 0.0f);
  runner.run_game_seconds(4.0);
  EXPECT_FALSE(watcher->SeesTarget());
  EXPECT_FALSE(watcher->IsAlerted());
  EXPECT_EQ(watcher->ShotsFired(), 0);
  EXPECT_FLOAT_EQ(player.find<kit::kv_PlayerDamage>()->health, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, WallsInALevel,
                         ::testing::Values(LevelCase{"env1", 3}, LevelCase{"env2", 5}), case_name);

class ObstaclesInALevel : public LevelScene {};

TEST_P(ObstaclesInALevel, ASoldierWalksRoundAnObstacleToHisPoint) {
  // A goal that a straight walk cannot reach: the mesh's own walk ray is blocked on the way.
  agents::EnemyAgent* walker = soldiers.front();
  const glm::vec3 start = walker->transform().position();
  std::optional<glm::vec3> goal;
  std::size_t corners = 0;
  for (int i = 0; i < 400 && !goal; ++i) {
    const auto p = mesh->random_point_near(start, 15.0f, engine.random());
    if (!p || glm::length(*p - start) < 6.0f) continue;
    const auto ray = mesh->cast_ray(start, *p);
    const auto path = mesh->find_path(start, *p);
    if (!ray || !ray->blocked || !path || path->size() < 3 || engine::path_length(*path) > 30.0f) continue;
    goal = *p;
    corners = path->size();
  }
  ASSERT_TRUE(goal) << "no goal behind an obstacle near the soldier";
  for (auto* soldier : soldiers) soldier->SetTarget(nullptr);
  walker->SetGuardPoint(*goal);
  const bool arrived = runner.run_until(
      [&] {
        const glm::vec3 p = walker->transform().position();
        return glm::length(glm::vec2(p.x - goal->x, p.z - goal->z)) < 0.8f;
      },
      static_cast<long long>(25.0 / runner.frame_time()));
  EXPECT_TRUE(arrived) << "a walk of " << corners << " corners";
}

INSTANTIATE_TEST_SUITE_P(Levels, ObstaclesInALevel,
                         ::testing::Values(LevelCase{"env1", 2}, LevelCase{"env2", 6}), case_name);

}  // namespace
