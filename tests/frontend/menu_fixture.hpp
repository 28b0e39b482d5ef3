#pragma once
// A headless game for the menu tests: a fresh data directory, the real scene list, recorded
// analytics and device, a seeded runner, and helpers that find and tap widgets the way a player
// (or the autoplay player) would: through the interface's routing.
#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/fake_device.hpp"
#include "engine/headless_runner.hpp"
#include "engine/memory_analytics.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/scene_list.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace menu_test {

namespace fs = std::filesystem;
namespace keys = core::keys;

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "graylock-menu-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    data_dir_ = name;
    engine_ = std::make_unique<engine::Engine>();
    auto device = std::make_unique<engine::FakeDevice>();
    device_ = device.get();
    engine_->set_device(std::move(device));
    auto analytics = std::make_unique<engine::MemoryAnalytics>();
    analytics_ = analytics.get();
    engine_->set_analytics(std::move(analytics));
    engine_->set_data_directory(data_dir_);
    scenes::register_scenes(*engine_);
    auto settings = core::GameServices::default_store_settings(*engine_);
    settings.filesystem_root = data_dir_ / "root";
    core::GameServices::install(*engine_, core::LegacyCipherSettings{}, std::move(settings));
    runner_.emplace(*engine_, 11);
    // Dates are the same every run: a Tuesday morning in UTC.
    engine_->wall_clock().set_now(kTestMoment);
    engine_->wall_clock().set_utc_offset(0);
  }

  /// The wall clock's moment when a test starts (2027-01-05 10:00 UTC).
  static constexpr engine::WallSeconds kTestMoment = 1799143200.0;

  void TearDown() override {
    runner_.reset();
    engine_.reset();
    std::error_code ignored;
    fs::remove_all(data_dir_, ignored);
  }

  engine::Engine& engine() { return *engine_; }
  engine::Prefs& prefs() { return engine_->prefs(); }
  engine::UiSystem& ui() { return engine::UiSystem::of(*engine_); }
  engine::HeadlessRunner& runner() { return *runner_; }
  engine::MemoryAnalytics& analytics() { return *analytics_; }
  engine::FakeDevice& device() { return *device_; }
  std::string scene() const { return engine_->active_scene().name(); }

  void step(int frames = 1) { runner_->step(frames); }
  void run_seconds(double seconds) { runner_->run_real_seconds(seconds); }

  /// The real start-up ("Startup" with its first-run defaults), up to the first frame of "MainMenu".
  void start_up() {
    ASSERT_TRUE(engine_->load_scene(scenes::kStartup));
    ASSERT_TRUE(runner_->run_until([&] { return scene() == scenes::kMainMenu; }, 2000));
    step();
  }
  /// "MainMenu" straight away (the keys are whatever the test wrote), with its first frame run.
  void open_main_menu() {
    ASSERT_TRUE(engine_->load_scene(scenes::kMainMenu));
    step();
  }
  /// A returning player: name chosen, the welcome offer seen and today's daily bonus claimed, so
  /// nothing pops up on arrival.
  void write_returning_player() {
    keys::kFirstReward.write(prefs(), 1);
    keys::kDailyBonus.write(prefs(), 2);
    keys::kLastClaim.write(prefs(), 1);
    keys::kLastReward.write(prefs(), static_cast<int>(engine_->wall_clock().now()));
    keys::kLogin.write(prefs(), 1);
    keys::kName.write(prefs(), "Ghost12");
    keys::kWelcomeOffer.write(prefs(), 1);
    keys::kMainStart.write(prefs(), 1);
    keys::kNextLevel.write(prefs(), 1);
    keys::kCurrentLevel.write(prefs(), 1);
    keys::kGold.write(prefs(), 20);
  }

  frontend::MainMenuManager& menu() {
    auto* m = engine_->find_first<frontend::MainMenuManager>(true);
    if (!m) throw std::runtime_error("no main menu in the scene");
    return *m;
  }
  engine::Entity& panel(int index) {
    engine::Entity* p = menu().panel(index);
    if (!p) throw std::runtime_error("no panel " + std::to_string(index));
    return *p;
  }
  /// The first object with this name, active or not.
  engine::Entity* find_any(std::string_view name) const {
    for (engine::Entity* o : engine_->entities())
      if (o->name == name && !o->is_destroying()) return o;
    return nullptr;
  }
  engine::Entity& object(std::string_view name) const {
    engine::Entity* o = find_any(name);
    if (!o) throw std::runtime_error("no object named " + std::string(name));
    return *o;
  }
  /// `name`'s child path `path` ("Card/Title").
  engine::Entity& child(std::string_view name, std::string_view path) const {
    engine::Entity* c = object(name).find_child(path);
    if (!c) throw std::runtime_error("no child " + std::string(path) + " under " + std::string(name));
    return *c;
  }
  std::string text_of(engine::Entity& o) const {
    auto* t = o.find<engine::Text>();
    return t ? t->text : std::string("<no text>");
  }
  bool active(std::string_view name) const {
    engine::Entity* o = find_any(name);
    return o && o->active_in_tree();
  }
  /// Taps the widget through the interface's routing; false when it is covered, hidden or disabled.
  bool tap(std::string_view name) {
    engine::Entity* o = find_any(name);
    return o && ui().click(*o);
  }
  bool tap(engine::Entity& o) { return ui().click(o); }
  /// Opens a panel through the menu and lets its opening motion finish.
  void open_panel(int index) {
    menu().EnablePanel(index);
    run_seconds(0.6);
  }

  int count_events(std::string_view name) const {
    int n = 0;
    for (const auto& e : analytics_->events())
      if (e.name == name) ++n;
    return n;
  }
  const engine::AnalyticsEvent* last_event(std::string_view name) const {
    const engine::AnalyticsEvent* found = nullptr;
    for (const auto& e : analytics_->events())
      if (e.name == name) found = &e;
    return found;
  }

  fs::path data_dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::optional<engine::HeadlessRunner> runner_;
  engine::FakeDevice* device_ = nullptr;
  engine::MemoryAnalytics* analytics_ = nullptr;
};

}  // namespace menu_test
