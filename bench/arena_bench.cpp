// One frame of the arena's master with 16 bots fighting (team deathmatch in the harbour depot,
// eight a side, the host watching), measured once the teams have met: what a room's host pays per
// simulation frame.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "kit/kv_lobby.hpp"
#include "kit/kv_room_settings.hpp"
#include "scenes/arena_scene.hpp"
#include "scenes/scene_list.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

/// Seconds of play before frames are counted: the teams have crossed the level by then.
constexpr double kWarmUpSeconds = 30.0;

void BM_Arena_Frame16(benchmark::State& state) {
  engine::Engine engine;
  scenes::register_scenes(engine);
  engine::HeadlessRunner runner(engine, 16, 1.0f / 30.0f);
  kit::MatchSettings settings;
  settings.Mode = kit::GameMode::TDM;
  settings.BotCount = 16;
  settings.ScoreLimit = 0;
  settings.TimeLimit = 0;
  scenes::arena_scene_options() = scenes::ArenaSceneOptions{false, false, 1.0f / 30.0f};
  if (!kit::kv_Lobby::StartOfflineMatch(engine, settings, "Host", false)) {
    state.SkipWithError("no room");
    return;
  }
  engine.load_scene(scenes::kArena);
  runner.run_game_seconds(kWarmUpSeconds);
  for (auto _ : state) runner.step();
  state.SetItemsProcessed(state.iterations());
  state.counters["frame_s"] = 1.0 / 30.0;
}
BENCHMARK(BM_Arena_Frame16)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
