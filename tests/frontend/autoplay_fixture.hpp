#pragma once
// A headless game for the autoplay tests: a fresh data directory (or a shared one), the real scene
// list from start-up on, recorded analytics, the scripted advertising provider, and the road played
// by the autoplay player through the real scenes.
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

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace autoplay_test {

namespace fs = std::filesystem;
namespace keys = core::keys;
using autoplay::AutoplayOptions;
using autoplay::AutoplayPlayer;
using autoplay::PlayStyle;
using autoplay::RoadLimits;
using autoplay::RoadResult;

using test_support::TempDir;

/// One run of the game over a data directory: engine, services, runner and the road.
class Game {
 public:
  /// `io` carries every file operation of the saves (the system's when null).
  explicit Game(const fs::path& data_dir, std::uint64_t seed = 7, engine::FileIo* io = nullptr) {
    engine_ = std::make_unique<engine::Engine>();
    engine_->set_device(std::make_unique<engine::FakeDevice>());
    auto analytics = std::make_unique<engine::MemoryAnalytics>();
    analytics_ = analytics.get();
    engine_->set_analytics(std::move(analytics));
    engine_->set_data_directory(data_dir);
    engine_->set_prefs(engine::open_sqlite_prefs(data_dir / "prefs.sqlite3", {.io = io}));
    scenes::register_scenes(*engine_);
    auto settings = core::GameServices::default_store_settings(*engine_);
    settings.filesystem_root = data_dir / "root";
    settings.io = io;
    core::GameServices::install(*engine_, core::LegacyCipherSettings{}, std::move(settings));
    auto ads = std::make_unique<engine::ScriptedAdProvider>();
    ads_ = ads.get();
    engine::AdvertisingService::of(*engine_).set_provider(std::move(ads));
    runner_.emplace(*engine_, seed);
  }

  engine::Engine& engine() { return *engine_; }
  engine::Prefs& prefs() { return engine_->prefs(); }
  engine::HeadlessRunner& runner() { return *runner_; }
  engine::ScriptedAdProvider& ads() { return *ads_; }
  engine::MemoryAnalytics& analytics() { return *analytics_; }
  std::string scene() const { return engine_->active_scene().name(); }

  /// The real start-up, up to the main menu.
  void start_up() {
    if (started_) return;
    started_ = true;
    engine_->load_scene(scenes::kStartup);
    if (!runner_->run_until([&] { return scene() == scenes::kMainMenu; }, 2000))
      throw std::runtime_error("start-up did not reach the main menu");
  }

  /// A player who has won every slot before `slot` (and was paid about as much gold for them):
  /// start-up, the keys, and the main menu opened again so the level list reads them.
  void grant_progress(int slot, int gold) {
    start_up();
    for (int i = 0; i <= slot; ++i) keys::levelUnlocked(i).write(prefs(), 1);
    keys::kNextLevel.write(prefs(), slot + 1);
    keys::kGold.write(prefs(), gold);
    engine_->load_scene(scenes::kMainMenu);
  }

  /// Every rewarded video asked for is watched to the end (the scripted provider finishes it).
  bool finish_videos = true;
  int videos_finished() const { return videos_finished_; }

  /// Start-up (unless done), then the road played by the autoplay player. `limits.after_frame`
  /// still hears every frame.
  RoadResult play(const AutoplayOptions& options, RoadLimits limits = {}) {
    if (!started_) {
      started_ = true;
      engine_->load_scene(scenes::kStartup);
    }
    std::function<bool()> watch = std::move(limits.after_frame);
    limits.after_frame = [this, watch] {
      if (finish_videos && ads_->is_showing()) {
        ads_->finish_show(engine::ShowResult::Finished);
        ++videos_finished_;
      }
      return watch && watch();
    };
    return autoplay::run_road(*engine_, *runner_, options, limits);
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
  std::optional<engine::HeadlessRunner> runner_;
  engine::MemoryAnalytics* analytics_ = nullptr;
  engine::ScriptedAdProvider* ads_ = nullptr;
  bool started_ = false;
  int videos_finished_ = 0;
};

inline AutoplayOptions fight_slot(int slot) {
  AutoplayOptions options;
  options.slot = slot;
  return options;
}

}  // namespace autoplay_test
