// One frame of slot 17 (the container yard with sixteen soldiers and their waves), from four
// seconds into the mission as the autoplay player plays it, drawn offscreen at 1280x720 through
// the same path as the game's window: the renderer's frame, the interface over it, and the wait
// for the rasterizer. Between iterations the game steps one frame (not timed), so the soldiers
// move as they do in play and the same seed draws the same frames.
//
// The CPU time is the whole process's (the software rasterizer's threads included): steadier than
// the wall clock on a busy machine. The counters are the renderer's own counts for the frame.
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/advertising.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/fake_device.hpp"
#include "engine/headless_runner.hpp"
#include "engine/memory_analytics.hpp"
#include "engine/prefs.hpp"
#include "autoplay/autoplay_road.hpp"
#include "platform_sdl/game_view.hpp"
#include "platform_sdl/sdl_window.hpp"
#include "render/renderer.hpp"
#include "scenes/scene_list.hpp"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;

constexpr int kSlot = 17;
constexpr glm::ivec2 kSize{1280, 720};
// Frames of mission play before the picture is taken (four seconds at 60 frames a second).
constexpr int kPlayFrames = 240;

struct Mission17 {
  fs::path dir;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<engine::HeadlessRunner> runner;
  std::string error;

  Mission17() {
    std::string pattern = (fs::temp_directory_path() / "graylock-render-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    dir = pattern;
    engine = std::make_unique<engine::Engine>();
    engine->set_device(std::make_unique<engine::FakeDevice>());
    engine->set_analytics(std::make_unique<engine::MemoryAnalytics>());
    engine->set_data_directory(dir);
    engine->set_prefs(engine::open_sqlite_prefs(dir / "prefs.sqlite3"));
    scenes::register_scenes(*engine);
    auto settings = core::GameServices::default_store_settings(*engine);
    settings.filesystem_root = dir / "root";
    core::GameServices::install(*engine, core::LegacyCipherSettings{}, std::move(settings));
    engine::AdvertisingService::of(*engine).set_provider(std::make_unique<engine::ScriptedAdProvider>());
    engine::Screen::of(*engine).report_window_size(kSize.x, kSize.y);
    runner = std::make_unique<engine::HeadlessRunner>(*engine, 17);

    engine->load_scene(scenes::kStartup);
    runner->run_until([&] { return engine->active_scene().name() == scenes::kMainMenu; }, 2000);
    for (int slot = 0; slot <= kSlot; ++slot) keys::levelUnlocked(slot).write(engine->prefs(), 1);
    keys::kNextLevel.write(engine->prefs(), kSlot + 1);
    engine->load_scene(scenes::kMainMenu);

    autoplay::AutoplayOptions options;
    options.slot = kSlot;
    autoplay::RoadLimits limits;
    int played = 0;
    limits.after_frame = [&] { return client::is_playing(*engine) && ++played >= kPlayFrames; };
    autoplay::run_road(*engine, *runner, options, limits);
    if (played < kPlayFrames) error = "the mission of slot 17 never came into play";
  }
  ~Mission17() {
    runner.reset();
    engine.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

void BM_Render_Mission17(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display to draw on");
    return;
  }
  {
    Mission17 mission;
    client::SdlWindow window;
    std::string why;
    render::Renderer renderer;
    if (!mission.error.empty()) {
      state.SkipWithError(mission.error.c_str());
    } else if (!window.open("BM_Render_Mission17", kSize, false, &why) || !renderer.init()) {
      state.SkipWithError(("no OpenGL window: " + why).c_str());
    } else {
      const int level = static_cast<int>(state.range(0));
      renderer.set_quality(level);
      renderer.set_count_fragments(true);
      client::GameView game_view;
      // The first frames merge the level and fill the caches, as the game's first frames do.
      for (int i = 0; i < 30; ++i) renderer.render_frame(*mission.engine, game_view.gather(*mission.engine), kSize, 1.0f / 60.0f);
      glFinish();
      for (auto _ : state) {
        state.PauseTiming();
        mission.runner->step();
        state.ResumeTiming();
        renderer.render_frame(*mission.engine, game_view.gather(*mission.engine), kSize, 1.0f / 60.0f);
        glFinish();
      }
      renderer.finish_counts(true);
      const render::RenderCounters& c = renderer.counters();
      state.counters["draw_calls"] = c.draw_calls;
      state.counters["state_changes"] = c.state_changes;
      state.counters["uniform_uploads"] = c.uniform_uploads;
      state.counters["shadow_passes"] = c.shadow_passes;
      state.counters["fullscreen_passes"] = c.fullscreen_passes;
      state.counters["triangles"] = static_cast<double>(c.triangles);
      state.counters["fragments"] = static_cast<double>(c.fragments);
      state.counters["overdraw"] = c.overdraw();
      state.counters["render_cpu_ms"] = c.cpu_ms;
    }
  }
  SDL_Quit();
}
BENCHMARK(BM_Render_Mission17)->ArgName("quality")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

}  // namespace
