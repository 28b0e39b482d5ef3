// Building the navigation mesh of each shipped level from its loaded layout (what a mission pays
// when its level is first shown), and one long path query across a level.
#include "engine/navigation/nav_mesh.hpp"
#include "scenes/level_geometry.hpp"
#include "scenes/level_loader.hpp"

#include <benchmark/benchmark.h>

namespace {

void build_level_mesh(benchmark::State& state, const char* name) {
  const core::LevelLayout layout = scenes::load_level_layout(scenes::level_file(name));
  int polygons = 0;
  for (auto _ : state) {
    auto mesh = engine::NavMesh::build(scenes::navigation_geometry(layout));
    if (!mesh) {
      state.SkipWithError("the navigation mesh was not built");
      return;
    }
    polygons = mesh->polygon_count();
    benchmark::DoNotOptimize(mesh);
  }
  state.counters["polygons"] = polygons;
}

void BM_Nav_BuildEnv1(benchmark::State& state) { build_level_mesh(state, "env1"); }
void BM_Nav_BuildEnv2(benchmark::State& state) { build_level_mesh(state, "env2"); }
BENCHMARK(BM_Nav_BuildEnv1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nav_BuildEnv2)->Unit(benchmark::kMillisecond);

// From the first slot's start to the start farthest from it.
void BM_Nav_FindPathEnv1(benchmark::State& state) {
  const core::LevelLayout layout = scenes::load_level_layout(scenes::level_file("env1"));
  const auto mesh = engine::NavMesh::build(scenes::navigation_geometry(layout));
  if (!mesh) {
    state.SkipWithError("the navigation mesh was not built");
    return;
  }
  const glm::vec3 from = layout.slots.front().player.position;
  glm::vec3 to = from;
  for (const auto& s : layout.slots)
    if (glm::distance(s.player.position, from) > glm::distance(to, from)) to = s.player.position;
  for (auto _ : state) benchmark::DoNotOptimize(mesh->find_path(from, to));
}
BENCHMARK(BM_Nav_FindPathEnv1)->Unit(benchmark::kMicrosecond);

}  // namespace
