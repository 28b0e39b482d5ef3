// The arena as the player sees it, through the real client: a bot of each team in front of the
// player wearing its team's colour, the score line and the clock on the HUD.
#include "engine/net/network.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/ray_hit.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_lobby.hpp"
#include "scenes/arena_scene.hpp"
#include "shot_harness.hpp"

namespace {

using namespace shot_test;

TEST(ArenaScreenshot, BotsWearTheirTeamsColourInFrontOfThePlayer) {
  ShotGame game;
  const std::vector<Step> script = {
      act([](ShotGame& g) {
        kit::MatchSettings s;
        s.Mode = kit::GameMode::TDM;
        s.BotCount = 4;
        s.ScoreLimit = 0;
        s.TimeLimit = 300;
        ASSERT_TRUE(kit::kv_Lobby::StartOfflineMatch(g.engine(), s, "Tester"));
        g.engine().load_scene(scenes::kArena);
      }),
      wait_for_scene(scenes::kArena),
      wait_seconds(0.5),
      act([](ShotGame& g) {
        // One bot of each team stands six metres in front of the player, side by side, and the
        // match holds still for the picture.
        engine::Entity* player = g.engine().find_tagged("Player");
        ASSERT_NE(player, nullptr);
        // The player turns to the most open way out of the spawn point.
        float best = -1.0f, best_yaw = 0.0f;
        for (int i = 0; i < 16; ++i) {
          const float yaw = 22.5f * static_cast<float>(i);
          const glm::vec3 dir(std::sin(glm::radians(yaw)), 0.0f, std::cos(glm::radians(yaw)));
          // Open from the knees to the eyes, so nothing hides the bots' bodies.
          float free = 50.0f;
          for (float height : {0.3f, 1.0f, 1.65f}) {
            const glm::vec3 from = player->transform().position() + glm::vec3(0.0f, height, 0.0f);
            if (const auto hit = engine::Physics::of(g.engine()).cast_ray(from, dir, 50.0f))
              free = std::min(free, hit->distance);
          }
          if (free > best) {
            best = free;
            best_yaw = yaw;
          }
        }
        player->transform().set_rotation(engine::Transform::euler_to_quat({0.0f, best_yaw, 0.0f}));
        const glm::vec3 at = player->transform().position() + player->transform().forward() * 4.0f;
        const glm::vec3 side = player->transform().right() * 0.8f;
        int placed = 0;
        for (arena::kv_AIShooterAgent* bot : g.engine().find_every<arena::kv_AIShooterAgent>()) {
          if (placed == 2 || bot->AITeam != (placed == 0 ? kit::Team::Delta : kit::Team::Recon)) continue;
          bot->transform().set_position(at + (placed == 0 ? -side : side));
          bot->transform().look_at(player->transform().position());
          ++placed;
        }
        g.engine().clock().set_speed(0.0f);
      }),
      wait_seconds(0.2),
  };
  const ShotResult shot = take_shot(game, "arena_bots", script);
  ASSERT_EQ(shot.exit_code, 0);
  ASSERT_TRUE(game.failures.empty()) << game.failures.front();
  ASSERT_GT(shot.image.width, 0);
  // The team colours as the light leaves them: amber is red over green over blue, teal green and
  // blue well over red. Nothing else in the middle of this view has either.
  int amber = 0, teal = 0;
  for (int y = shot.image.height / 5; y < shot.image.height * 7 / 10; ++y)
    for (int x = shot.image.width * 3 / 10; x < shot.image.width * 7 / 10; ++x) {
      const glm::vec3 c = shot.image.at(x, y);
      if (c.r > c.g + 0.12f && c.g > c.b + 0.12f && c.r > 0.35f) ++amber;
      if (c.g > c.r + 0.2f && c.b > c.r + 0.2f) ++teal;
    }
  EXPECT_GT(amber, 40) << "Delta's amber";
  EXPECT_GT(teal, 40) << "Recon's teal";
  EXPECT_GT(variety(shot.image).colours, 40u);
}

}  // namespace
