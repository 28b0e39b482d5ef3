// Physics queries and stepping on a level-sized world: a walled 200 m × 200 m yard with a few
// hundred crates, pillars and walls. The ray benchmarks cast the same rays through our layer and
// through Bullet directly on the very same Bullet world, so their difference is our overhead.
#include "engine/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/sphere_collider.hpp"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr float kHalfYard = 100.0f;
constexpr int kCrates = 300;
constexpr int kRays = 4096;
constexpr float kRayLength = 100.0f;

struct Ray {
  glm::vec3 origin, direction;
};

// All random values come from one generator with a fixed seed, so one build makes the same scene
// and rays on every run. A draw added, removed or moved shifts all the draws after it, and the
// timings then belong to another scene.
class Level {
 public:
  Level() : physics(engine::Physics::of(game)) {
    std::mt19937 rng(7);
    // Centres stay within 95 m of the middle. A crate is at most 3.5 m wide, so even turned by 45
    // degrees it reaches less than 2.5 m from its centre and stays clear of the walls.
    std::uniform_real_distribution<float> across(-kHalfYard + 5, kHalfYard - 5), unit(0, 1);
    add_box({0, -0.5f, 0}, {2 * kHalfYard, 1, 2 * kHalfYard}, 0);
    for (int side = 0; side < 4; ++side) {
      // Sides 0 and 1 are the walls at x = -100 and x = 100, sides 2 and 3 those at z = -100 and z
      // = 100. Each is 4 m high around y = 2, so it stands on the floor, whose top is at y = 0.
      const bool x = side < 2;
      const float at = (side % 2 ? 1.0f : -1.0f) * kHalfYard;
      add_box(x ? glm::vec3(at, 2, 0) : glm::vec3(0, 2, at), x ? glm::vec3(1, 4, 2 * kHalfYard) : glm::vec3(2 * kHalfYard, 4, 1), 0);
    }
    for (int i = 0; i < kCrates; ++i) {
      const glm::vec3 size(0.5f + 3 * unit(rng), 0.5f + 3 * unit(rng), 0.5f + 3 * unit(rng));
      add_box({across(rng), size.y / 2, across(rng)}, size, 360 * unit(rng));
    }
    for (int i = 0; i < 40; ++i) {
      engine::Entity& o = game.create_entity("Pillar");
      o.transform().local_position = {across(rng), 2, across(rng)};
      o.add<engine::CapsuleCollider>(0.4f + unit(rng), 4.0f);
    }
    for (int i = 0; i < 20; ++i) {
      engine::Entity& o = game.create_entity("Boulder");
      o.transform().local_position = {across(rng), 0.5f, across(rng)};
      o.add<engine::SphereCollider>(0.5f + unit(rng));
    }
    // Comes after the last collider is placed: the raw ray benchmark goes straight to the Bullet
    // world and makes no call of its own that would bring these positions over.
    physics.sync_transforms();
    // Aim rays from head height, mostly level, a few looking down at the floor.
    for (int i = 0; i < kRays; ++i) {
      // Pitch runs from -0.3 to 0.1 radians. At -0.3 a ray from 1.6 m meets the floor after 1.6 /
      // sin 0.3, about 5.4 m, unless something stands nearer.
      const float yaw = 6.2831853f * unit(rng), pitch = -0.3f + 0.4f * unit(rng);
      rays.push_back({{across(rng), 1.6f, across(rng)},
                      {std::cos(pitch) * std::sin(yaw), std::sin(pitch), std::cos(pitch) * std::cos(yaw)}});
    }
  }

  void add_box(const glm::vec3& position, const glm::vec3& size, float yaw_degrees) {
    engine::Entity& o = game.create_entity("Box");
    o.transform().local_position = position;
    o.transform().local_rotation = glm::angleAxis(glm::radians(yaw_degrees), glm::vec3(0, 1, 0));
    o.add<engine::BoxCollider>(size);
  }

  engine::Engine game;
  engine::Physics& physics;
  std::vector<Ray> rays;
};

// Built at the first call, ahead of the caller's timed loop, and kept until the program ends, so
// both ray benchmarks query one Bullet world.
Level& level() {
  static Level shared;
  return shared;
}

void BM_Physics_RayEngine(benchmark::State& state) {
  Level& l = level();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = l.rays[i++ % l.rays.size()];
    auto hit = l.physics.cast_ray(r.origin, r.direction, kRayLength, engine::kAllLayers, engine::QueryTriggers::Ignore);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Physics_RayEngine);

void BM_Physics_RayRaw(benchmark::State& state) {
  Level& l = level();
  btDiscreteDynamicsWorld& world = l.physics.world().bullet();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = l.rays[i++ % l.rays.size()];
    const btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    const btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * kRayLength;
    // A fresh callback for each ray: it remembers the closest hit so far, and one carried over
    // would reject hits farther away than the last ray's.
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    world.rayTest(from, to, callback);
    hits += callback.hasHit();
    benchmark::DoNotOptimize(callback.m_hitPointWorld);
  }
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Physics_RayRaw);

void BM_Physics_OverlapSphere(benchmark::State& state) {
  Level& l = level();
  std::size_t i = 0;
  for (auto _ : state) {
    const Ray& r = l.rays[i++ % l.rays.size()];
    auto found = l.physics.overlap_sphere(r.origin, 5.0f);  // a grenade's blast
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Physics_OverlapSphere);

// One walking move of a controller over open floor, with the ground snap and its sweeps.
void BM_Physics_ControllerMove(benchmark::State& state) {
  Level& l = level();
  engine::Entity& o = l.game.create_entity("Walker");
  o.transform().local_position = {0, 0.02f, 0};
  auto& walker = o.add<engine::CapsuleMover>(0.4f, 1.8f, glm::vec3(0, 0.9f, 0));
  // Closes the 2 cm gap left under the start position, so the timed moves begin on the floor and
  // not with a drop.
  walker.move({0, -0.1f, 0});
  int i = 0;
  for (auto _ : state) {
    // Back and forth over the same 2 m so the scenery stays the same.
    const float dir = (i++ / 50) % 2 ? -1.0f : 1.0f;
    // Fifty moves of 0.04 m make the 2 m: calls 0 to 49 go towards +z, 50 to 99 come back. The
    // small downward part keeps the walker pressed to the floor.
    benchmark::DoNotOptimize(walker.move(glm::vec3(0, -0.02f, 0.04f * dir)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Physics_ControllerMove);

// One frame of a busy arena: ten walking controllers and thirty tumbling crates, one step.
void BM_Physics_StepArena(benchmark::State& state) {
  // A level of its own, since the bots and loose crates added below would otherwise stay in the
  // world that the other benchmarks measure.
  Level l;
  std::vector<engine::CapsuleMover*> walkers;
  for (int i = 0; i < 10; ++i) {
    engine::Entity& o = l.game.create_entity("Bot");
    o.transform().local_position = {-90.0f + 18.0f * i, 0.05f, -90};
    walkers.push_back(&o.add<engine::CapsuleMover>(0.4f, 1.8f, glm::vec3(0, 0.9f, 0)));
  }
  for (int i = 0; i < 30; ++i) {
    engine::Entity& o = l.game.create_entity("Loose");
    o.transform().local_position = {-60.0f + 4.0f * i, 5.0f + i % 3, 60};
    o.add<engine::Body>(5.0f);
    o.add<engine::BoxCollider>(glm::vec3(0.8f));
  }
  constexpr float kDt = 0.02f;
  for (auto _ : state) {
    // At 4 m/s each walker covers 0.08 m along z per step. Nothing is put back between iterations:
    // walkers and crates go on from where the last step left them.
    for (auto* w : walkers) w->move(glm::vec3(0.3f, -0.5f, 4.0f) * kDt);
    l.physics.on_physics_step(kDt);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Physics_StepArena);

}  // namespace
