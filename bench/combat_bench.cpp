// One frame of a fight: sixteen soldiers of the real template in a walled yard with cover, the
// real player with the gun rig drawn (its crosshair ray runs every frame), and fifty of the
// player's rounds kept in flight across the yard.
#include "agents/agent_nav_mesh.hpp"
#include "agents/enemy_agent.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_bullet.hpp"
#include "engine/navigation/nav_geometry.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "agents/soldier_template.hpp"
#include "core/game_services.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_player_damage.hpp"
#include "mission/player_builder.hpp"
#include "core/bullet_data.hpp"
#include "weapons/effect_rotation.hpp"
#include "weapons/kv_bullet.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSoldiers = 16;
constexpr int kRoundsInFlight = 50;
constexpr float kHalf = 30.0f;

// Size is the full extent, halved here, so corners are the centre plus or minus h: the floor box,
// centred at y -0.5 and 1 high, has its top at y 0. Only the top face takes the walkable flag; the
// four sides are added as not walkable, and the underside is left out.
void add_box_triangles(engine::NavGeometry& geometry, const glm::vec3& c, const glm::vec3& size, bool walkable) {
  const glm::vec3 h = size * 0.5f;
  auto at = [&](float x, float y, float z) { return c + glm::vec3(x * h.x, y * h.y, z * h.z); };
  geometry.add_triangle(at(-1, 1, -1), at(-1, 1, 1), at(1, 1, 1), walkable);
  geometry.add_triangle(at(-1, 1, -1), at(1, 1, 1), at(1, 1, -1), walkable);
  const glm::vec3 sides[4][4] = {
      {at(-1, -1, -1), at(1, -1, -1), at(1, 1, -1), at(-1, 1, -1)},
      {at(1, -1, 1), at(-1, -1, 1), at(-1, 1, 1), at(1, 1, 1)},
      {at(-1, -1, 1), at(-1, -1, -1), at(-1, 1, -1), at(-1, 1, 1)},
      {at(1, -1, -1), at(1, -1, 1), at(1, 1, 1), at(1, 1, -1)},
  };
  for (const auto& q : sides) {
    geometry.add_triangle(q[0], q[1], q[2], false);
    geometry.add_triangle(q[0], q[2], q[3], false);
  }
}

// The runner is declared after the engine it steps, so it is destroyed first. The geometry gathers
// the triangles of each box and is read once, when the constructor builds the mesh.
struct Fight {
  fs::path dir;
  engine::Engine engine;
  std::unique_ptr<engine::HeadlessRunner> runner;
  engine::NavGeometry geometry;
  kit::kv_PlayerDamage* player_damage = nullptr;
  // The references are weak because the rounds belong to the engine's pool; top_up() uses them to
  // notice rounds that are gone.
  std::vector<engine::WeakRef<weapons::kv_Bullet>> rounds;
  int next_round = 0;

  Fight() {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "graylock-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    engine.set_data_directory(dir);
    core::DataFileStoreSettings store;
    // Both store paths lie in the temporary folder, so what the store writes there is removed with
    // it.
    store.filesystem_root = dir;
    store.platform_data_path = dir;
    core::GameServices::install(engine, {}, store);
    engine.prefs().set_int("Grenade", 3);
    engine.clock().set_physics_step_seconds(0.0334f);
    runner = std::make_unique<engine::HeadlessRunner>(engine, 5);

    box({0.0f, -0.5f, 0.0f}, {2 * kHalf, 1.0f, 2 * kHalf}, true);
    for (int side = 0; side < 4; ++side) {
      // Sides 0 and 1 are the walls at x +30.5 and -30.5, sides 2 and 3 those at z +30.5 and
      // -30.5. Being 1 thick, their inner faces stand exactly on the floor's edge at 30.
      const float s = (side % 2 == 0 ? 1.0f : -1.0f) * (kHalf + 0.5f);
      box(side < 2 ? glm::vec3(s, 2.0f, 0.0f) : glm::vec3(0.0f, 2.0f, s),
          side < 2 ? glm::vec3(1.0f, 4.0f, 2 * kHalf) : glm::vec3(2 * kHalf, 4.0f, 1.0f), false);
    }
    // Low and high cover between the player and the soldiers.
    for (int i = 0; i < 12; ++i) {
      // Twelve boxes run from x -20 to 19.6, alternating between two rows. Every third one is 1.6
      // high; centring each at half its height rests it on the floor.
      const float x = -20.0f + 3.6f * static_cast<float>(i);
      const float z = (i % 2 == 0) ? -6.0f : 4.0f;
      const float height = (i % 3 == 0) ? 1.6f : 1.0f;
      box({x, height * 0.5f, z}, {1.6f, height, 0.6f}, false);
    }
    // This must follow the last box() call, since a box added later would have a collider but no
    // place in the mesh. If the build gives nothing, no mesh is set.
    if (auto mesh = engine::NavMesh::build(geometry))
      agents::AgentNavMesh::of(engine).set_mesh(std::make_shared<const engine::NavMesh>(std::move(*mesh)));

    engine::Entity& player = mission::build_player(engine, {0.0f, 0.0f, -22.0f}, 0.0f);
    player_damage = player.find<kit::kv_PlayerDamage>();

    agents::SoldierSettings settings;
    settings.health_bar = false;
    for (int i = 0; i < kSoldiers; ++i) {
      // Four columns by four rows, using integer division for the row: soldier 6 is in column 2,
      // row 1, and stands at x 5, z 13.
      const glm::vec3 feet(-15.0f + 10.0f * static_cast<float>(i % 4), 0.0f, 8.0f + 5.0f * static_cast<float>(i / 4));
      engine::Entity& soldier = engine.spawn(agents::soldier_template(settings), feet,
                                                       glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
      // Nobody dies: the fight stays the same size for every measured frame.
      if (auto* health = soldier.find<agents::EnemyAgentHealth>()) health->Health = 1e9f;
    }
    // The fight advances before anything is timed; the refill afterwards means the first measured
    // frame starts with all fifty rounds.
    runner->step(30);
    keep_alive();
    top_up();
  }

  ~Fight() {
    // Passing an error code makes a failed removal go unreported instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // The collider and the navigation triangles come from the same centre and size, so what blocks
  // bodies and what the mesh knows cannot drift apart.
  void box(const glm::vec3& center, const glm::vec3& size, bool walkable) {
    engine::Entity& b = engine.create_entity("Box");
    b.tag = "Concrete";
    b.layer = kit::kDefaultLayer;
    b.transform().set_position(center);
    b.add<engine::BoxCollider>(size);
    add_box_triangles(geometry, center, size, walkable);
  }

  // Runs after each measured frame, so the player only has to survive the damage of a single
  // frame.
  void keep_alive() {
    if (player_damage) {
      player_damage->health = player_damage->maxHealth;
    }
  }

  // Rounds cross the yard from the player's side toward the soldiers' side, each on its own line.
  void top_up() {
    // Finished rounds are dropped before spawning: the pool may hand the same object out again,
    // and an old reference to it would then count one round twice.
    std::erase_if(rounds, [](const auto& r) { return !r.get() || !r->entity().active(); });
    auto& pool = kit::kv_ObjectPool::of(engine);
    while (static_cast<int>(rounds.size()) < kRoundsInFlight) {
      const int k = next_round++;
      // The counter never restarts, so lines keep varying. Round 10 starts at x -15, y 1.2 and
      // aims at x 10; as 7 and 40 share no factor, forty rounds in a row aim at forty different x
      // values.
      const glm::vec3 from(-25.0f + static_cast<float>(k % 50), 1.0f + 0.02f * static_cast<float>(k % 40), -25.0f);
      const glm::vec3 to(-20.0f + static_cast<float>((k * 7) % 40), 1.2f, 28.0f);
      engine::Entity* round = pool.Spawn("bullet", from, weapons::look_rotation(to - from));
      auto* bullet = round->find<weapons::kv_Bullet>();
      weapons::BulletData data;
      data.WeaponName = "Halyard R30";
      data.Damage = 22.0f;
      data.Speed = 60.0f;  // slow enough that a round stays in flight for about a second
      data.Spread = 0.6f;
      data.MaxSpread = 2.5f;
      data.ImpactForce = 50.0f;
      data.WeaponID = 1;
      bullet->SetUp(data);
      rounds.emplace_back(bullet);
    }
  }
};

void BM_Combat_Frame16(benchmark::State& state) {
  Fight fight;
  for (auto _ : state) {
    fight.engine.step_frame(1.0f / 60.0f);
    // Refilling health and rounds is kept off the clock, so the time reported is that of
    // step_frame alone.
    state.PauseTiming();
    fight.keep_alive();
    fight.top_up();
    state.ResumeTiming();
  }
  // These counters describe the yard after the last frame and are not averages. Rounds reads 50,
  // because top_up() has just run; alerted shows how many soldiers had noticed the fight.
  state.counters["rounds"] = static_cast<double>(fight.rounds.size());
  int alerted = 0;
  for (auto* agent : fight.engine.find_every<agents::EnemyAgent>()) alerted += agent->IsAlerted() ? 1 : 0;
  state.counters["alerted"] = alerted;
  state.counters["enemy_rounds"] = static_cast<double>(fight.engine.find_every<agents::EnemyBullet>().size());
  state.counters["objects"] = static_cast<double>(fight.engine.entity_count());
}
BENCHMARK(BM_Combat_Frame16)->Unit(benchmark::kMicrosecond);

}  // namespace
