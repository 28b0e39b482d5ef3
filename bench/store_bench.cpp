// The weapon store: one confirmed purchase with its durable writes (the catalogue file and the key
// store, SQLite with full syncs), and the store panel built, opened and drawn once with its eleven
// tiles and previews. Files go to $TMPDIR (or /tmp): point it at the disk you want measured.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "core/game_services.hpp"
#include "core/saved_keys.hpp"
#include "economy/store_manager.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/ui_system.hpp"
#include "frontend/main_menu_manager.hpp"
#include "scenes/scene_list.hpp"
#include "scenes/store_panel.hpp"
#include "core/weapon_abstract.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;

// Owns a new folder for the length of one benchmark. Don't copy it: each copy's destructor would
// delete the same folder.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "graylock-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    // mkdtemp has replaced the X characters in place, so the string now holds the name of the
    // folder it made.
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor; a folder
    // that can't be removed is left behind.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Counts the key store's durable writes: a write outside a transaction, or a whole transaction.
class CountingPrefs final : public engine::Prefs {
 public:
  explicit CountingPrefs(std::unique_ptr<engine::Prefs> inner) : inner_(std::move(inner)) {}
  int get_int(std::string_view k, int d) const override { return inner_->get_int(k, d); }
  float get_float(std::string_view k, float d) const override { return inner_->get_float(k, d); }
  std::string get_string(std::string_view k, std::string_view d) const override { return inner_->get_string(k, d); }
  void set_int(std::string_view k, int v) override {
    count();
    inner_->set_int(k, v);
  }
  void set_float(std::string_view k, float v) override {
    count();
    inner_->set_float(k, v);
  }
  void set_string(std::string_view k, std::string_view v) override {
    count();
    inner_->set_string(k, v);
  }
  bool has_key(std::string_view k) const override { return inner_->has_key(k); }
  void delete_key(std::string_view k) override {
    count();
    inner_->delete_key(k);
  }
  void delete_all() override {
    count();
    inner_->delete_all();
  }
  std::vector<engine::PrefEntry> entries() const override { return inner_->entries(); }
  void begin_transaction() override {
    // Counted before the depth goes up, so the outermost begin counts once, while nested begins
    // and the writes inside add nothing: begin, three sets and commit make 1. A rollback doesn't
    // take the count back.
    count();
    ++depth_;
    inner_->begin_transaction();
  }
  void commit_transaction() override {
    --depth_;
    inner_->commit_transaction();
  }
  void rollback_transaction() override {
    --depth_;
    inner_->rollback_transaction();
  }
  std::optional<std::string> save_problem() const override { return inner_->save_problem(); }
  bool flush() override { return inner_->flush(); }
  long long writes = 0;

 private:
  // Counts the call, not its effect: a write of the value already stored is counted too, whatever
  // the inner store then does with it.
  void count() {
    if (depth_ == 0) ++writes;
  }
  std::unique_ptr<engine::Prefs> inner_;
  int depth_ = 0;
};

// The real main menu over a real key store and data directory, a returning player in it.
struct Menu {
  // Declared first so that it is destroyed last: the runner goes before the engine it works on,
  // and the folder is removed once the engine no longer uses the files in it.
  TempDir dir;
  engine::Engine engine;
  // A second view of the store that the engine owns, kept to read its write count; valid only
  // while the engine keeps that store.
  CountingPrefs* prefs = nullptr;
  long long file_saves = 0;
  std::unique_ptr<engine::HeadlessRunner> runner;

  Menu() {
    auto store = std::make_unique<CountingPrefs>(engine::open_sqlite_prefs(dir.path() / "prefs.sqlite3"));
    prefs = store.get();
    engine.set_prefs(std::move(store));
    engine.set_data_directory(dir.path());
    scenes::register_scenes(engine);
    auto settings = core::GameServices::default_store_settings(engine);
    settings.filesystem_root = dir.path() / "root";
    // Serves only as a counter: it returns false for every operation and notes each file
    // replacement, which is how a catalogue save shows up here. It captures this, so a Menu must
    // stay where it was built.
    settings.fail_operation = [this](core::FileOperation op, const fs::path&) {
      if (op == core::FileOperation::ReplaceFile) ++file_saves;
      return false;
    };
    core::GameServices::install(engine, core::LegacyCipherSettings{}, std::move(settings));
    runner = std::make_unique<engine::HeadlessRunner>(engine, 1);
    engine::Prefs& p = engine.prefs();
    // Written before the menu scene is loaded, so the menu already finds a returning player's keys
    // when it starts.
    for (const auto* key : {&keys::kLogin, &keys::kWelcomeOffer, &keys::kMainStart, &keys::kFirstReward})
      key->write(p, 1);
    keys::kName.write(p, "Bench1");
    keys::kDailyBonus.write(p, 8);  // the ladder walked: nothing pops up
    engine.load_scene(scenes::kMainMenu);
    runner->run_real_seconds(1.2);
  }
  // Looked up on each call because loading a scene makes a new manager. The result is dereferenced
  // unchecked, so a scene with a manager must be loaded.
  frontend::MainMenuManager& menu() { return *engine.find_first<frontend::MainMenuManager>(true); }
  economy::StoreManager& store() { return *menu().store; }
};

// The store is opened once, and each iteration buys the same rifle again. Only the buy press and
// its confirmation are timed; putting the rifle back on sale, refilling the gold and checking the
// result happen with the clock paused.
void BM_Store_Purchase(benchmark::State& state) {
  Menu m;
  m.menu()._StoreButton();
  m.runner->run_real_seconds(0.6);
  economy::StoreManager& store = m.store();
  long long writes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The second rifle for sale again, and the gold for it.
    store._weapons.weapons.rifleWeapons[1].buy = false;
    store._weapons.weapons.rifleWeapons[1].price = 550;
    keys::kGold.write(m.engine.prefs(), 100000);
    // Taken after the gold is refilled, so that write stays out of the purchase's count.
    const long long before = m.prefs->writes + m.file_saves;
    state.ResumeTiming();
    store._BuyButton(2);
    store._YesPermission();
    state.PauseTiming();
    writes += m.prefs->writes + m.file_saves - before;
    if (!store._weapons.weapons.rifleWeapons[1].buy) state.SkipWithError("the purchase did not happen");
    state.ResumeTiming();
  }
  // The total is divided by the iterations: 40 writes over 20 purchases would show as 2.
  state.counters["durable_writes"] = benchmark::Counter(static_cast<double>(writes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Store_Purchase)->Unit(benchmark::kMillisecond);

void BM_Store_Open(benchmark::State& state) {
  Menu m;
  // Holds just a manager, an empty home panel and the store panel, so the time goes to the store
  // and not to the rest of the main menu. The builder runs at each load, inside the timed loop.
  m.engine.add_scene("StoreOnly", [](engine::Engine& e) {
    engine::UiSystem::of(e);
    auto& manager = e.create_entity("MainMenuManager").add<frontend::MainMenuManager>();
    auto& effects = e.create_entity("Effects").add<engine::SoundSource>();
    manager._gameObjects[frontend::MainMenuManager::kHomePanel] = &e.create_entity("HomePanel");
    manager._gameObjects[frontend::MainMenuManager::kStorePanel] = scenes::build_store_panel(e, manager, effects).panel;
  });
  std::size_t items = 0;
  for (auto _ : state) {
    m.engine.load_scene("StoreOnly");
    m.runner->step();  // the menu starts
    // Fetched anew in each iteration, because the load above has replaced the manager of the
    // previous one.
    auto* manager = m.engine.find_first<frontend::MainMenuManager>(true);
    manager->_StoreButton();
    m.runner->step();
    // Collecting the draw items is as far as drawing goes here; nothing is rasterized.
    items = engine::UiSystem::of(m.engine).collect_draw_items().size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["drawn_items"] = static_cast<double>(items);
}
BENCHMARK(BM_Store_Open)->Unit(benchmark::kMillisecond);

}  // namespace
