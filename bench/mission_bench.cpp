// A whole mission of slot 17 (sixteen kills in the harbour depot, with waves) played by the autoplay
// player through the real scenes, from the main menu's level list to the result panel and back:
// how many simulated frames a second the headless game runs at.
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/advertising.hpp"
#include "engine/engine.hpp"
#include "engine/fake_device.hpp"
#include "engine/headless_runner.hpp"
#include "engine/memory_analytics.hpp"
#include "engine/prefs.hpp"
#include "autoplay/autoplay_road.hpp"
#include "scenes/scene_list.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;

// Slots count from 0, while the saved next level is one higher, so slot 17 is stored as 18.
constexpr int kSlot = 17;

// The engine and runner are held by pointer so that the destructor can end them in a chosen order
// before the folder goes.
struct Campaign {
  fs::path dir;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::HeadlessRunner> runner;

  Campaign() {
    std::string pattern = (fs::temp_directory_path() / "graylock-mission-bench-XXXXXX").string();
    // On success the pattern itself holds the new folder's name, which is why it can be copied to
    // dir below.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    dir = pattern;
    engine = std::make_unique<engine::Engine>();
    engine->set_device(std::make_unique<engine::FakeDevice>());
    engine->set_analytics(std::make_unique<engine::MemoryAnalytics>());
    engine->set_data_directory(dir);
    engine->set_prefs(engine::open_sqlite_prefs(dir / "prefs.sqlite3"));
    scenes::register_scenes(*engine);
    auto settings = core::GameServices::default_store_settings(*engine);
    // The defaults are asked of the engine after its data directory is set; the root is then moved
    // inside the temporary folder too.
    settings.filesystem_root = dir / "root";
    core::GameServices::install(*engine, core::LegacyCipherSettings{}, std::move(settings));
    engine::AdvertisingService::of(*engine).set_provider(std::make_unique<engine::ScriptedAdProvider>());
    runner = std::make_unique<engine::HeadlessRunner>(*engine, 17);

    // A player who has won the slots before 17, back on the main menu.
    engine->load_scene(scenes::kStartup);
    // Start-up runs before the progress is written, so that first-run defaults cannot replace it.
    // The wait is limited to 2000 frames.
    runner->run_until([&] { return engine->active_scene().name() == scenes::kMainMenu; }, 2000);
    // The bound is inclusive: slot 17 must be unlocked as well, or the autoplay player would find
    // its mission locked.
    for (int slot = 0; slot <= kSlot; ++slot) keys::levelUnlocked(slot).write(engine->prefs(), 1);
    keys::kNextLevel.write(engine->prefs(), kSlot + 1);
    keys::kGold.write(engine->prefs(), 700);
    // Loading the menu again lets it start from the progress just written.
    engine->load_scene(scenes::kMainMenu);
  }
  ~Campaign() {
    // The runner refers to the engine, so it goes first; the engine goes before the folder that
    // holds its open preferences database.
    runner.reset();
    engine.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

void BM_Mission_Autoplay17(benchmark::State& state) {
  long long frames = 0;
  long long missions = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Playing a mission changes saved progress, so each iteration gets a new campaign, built and
    // torn down with the clock paused.
    auto campaign = std::make_unique<Campaign>();
    autoplay::AutoplayOptions options;
    options.slot = kSlot;
    state.ResumeTiming();

    const auto result = autoplay::run_road(*campaign->engine, *campaign->runner, options);
    frames += result.frames;
    missions += static_cast<long long>(result.reports.size());

    state.PauseTiming();
    campaign.reset();
    state.ResumeTiming();
  }
  // Averages divide by the iterations and the rate by elapsed time: 27000 frames over 3 iterations
  // in 6 s would show 9000 frames and 4500 simulated_fps. A missions value below 1 means some run
  // ended without a report.
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["simulated_fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["missions"] = benchmark::Counter(static_cast<double>(missions), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Mission_Autoplay17)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
