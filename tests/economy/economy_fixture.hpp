#pragma once
// The real "MainMenu" scene for the economy's tests, with a key store and a data file store that
// count their durable writes and can be made to fail: a fresh data directory, a fixed wall clock,
// helpers to open the store and the daily bonus and to read the catalogue back from its file.
#include "frontend/menu_fixture.hpp"

#include "core/data_file_store.hpp"
#include "economy/daily_bonus_manager.hpp"
#include "economy/shop.hpp"
#include "economy/store_manager.hpp"
#include "economy/store_positions.hpp"
#include "engine/prefs.hpp"
#include "scenes/store_panel.hpp"
#include "core/weapon_abstract.hpp"

#include <functional>
#include <memory>
#include <stdexcept>

namespace economy_test {

namespace keys = core::keys;

/// Memory prefs that count durable writes: a write outside a transaction is one, a transaction
/// (with everything in it) is one. `fail_writes` makes every write and transaction throw.
class CountingPrefs final : public engine::Prefs {
 public:
  int get_int(std::string_view k, int d) const override { return inner_->get_int(k, d); }
  float get_float(std::string_view k, float d) const override { return inner_->get_float(k, d); }
  std::string get_string(std::string_view k, std::string_view d) const override { return inner_->get_string(k, d); }
  void set_int(std::string_view k, int v) override {
    write();
    inner_->set_int(k, v);
  }
  void set_float(std::string_view k, float v) override {
    write();
    inner_->set_float(k, v);
  }
  void set_string(std::string_view k, std::string_view v) override {
    write();
    inner_->set_string(k, v);
  }
  bool has_key(std::string_view k) const override { return inner_->has_key(k); }
  void delete_key(std::string_view k) override {
    write();
    inner_->delete_key(k);
  }
  void delete_all() override {
    write();
    inner_->delete_all();
  }
  std::vector<engine::PrefEntry> entries() const override { return inner_->entries(); }
  void begin_transaction() override {
    if (depth_ == 0) {
      if (fail_writes) throw std::runtime_error("the disk refused the write");
      ++durable_writes;
    }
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

  int durable_writes = 0;
  bool fail_writes = false;

 private:
  void write() {
    if (depth_ > 0) return;
    if (fail_writes) throw std::runtime_error("the disk refused the write");
    ++durable_writes;
  }
  std::unique_ptr<engine::Prefs> inner_ = engine::make_memory_prefs();
  int depth_ = 0;
};

class EconomyFixture : public menu_test::MenuFixture {
 protected:
  void SetUp() override {
    std::string name = (menu_test::fs::temp_directory_path() / "graylock-economy-XXXXXX").string();
    if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    data_dir_ = name;
    engine_ = std::make_unique<engine::Engine>();
    auto device = std::make_unique<engine::FakeDevice>();
    device_ = device.get();
    engine_->set_device(std::move(device));
    auto analytics = std::make_unique<engine::MemoryAnalytics>();
    analytics_ = analytics.get();
    engine_->set_analytics(std::move(analytics));
    auto counting = std::make_unique<CountingPrefs>();
    prefs_ = counting.get();
    engine_->set_prefs(std::move(counting));
    engine_->set_data_directory(data_dir_);
    scenes::register_scenes(*engine_);
    auto settings = core::GameServices::default_store_settings(*engine_);
    settings.filesystem_root = data_dir_ / "root";
    settings.fail_operation = [this](core::FileOperation op, const menu_test::fs::path&) {
      if (op == core::FileOperation::ReplaceFile) ++file_saves;
      return fail_saves && op == core::FileOperation::WriteFile;
    };
    core::GameServices::install(*engine_, core::LegacyCipherSettings{}, std::move(settings));
    runner_.emplace(*engine_, 11);
    engine_->wall_clock().set_now(kTestMoment);
    engine_->wall_clock().set_utc_offset(0);
  }

  CountingPrefs& counting() { return *prefs_; }
  /// Durable writes of both stores together.
  int durable_writes() const { return prefs_->durable_writes + file_saves; }

  /// A returning player with `gold` in the main menu, nothing in the way.
  void open_menu_with(int gold) {
    write_returning_player();
    keys::kGold.write(prefs(), gold);
    open_main_menu();
    run_seconds(0.6);
  }
  /// ... and the store opened from the home panel, its opening motion finished.
  void open_store_with(int gold) {
    open_menu_with(gold);
    menu()._StoreButton();
    run_seconds(0.6);
  }
  economy::StoreManager& store() { return *menu().store; }
  economy::Shop& shop() { return *store().entity().find<economy::Shop>(); }
  economy::DailyBonusManager& daily_bonus() { return *menu()._dailyBonusManager; }

  /// The catalogue as the file holds it.
  weapons::WeaponAbstract saved_catalogue() {
    return weapons::load_weapon_catalogue(core::GameServices::of(engine()).data_files(), prefs(), engine().resources());
  }
  weapons::Weapons saved_record(int position) { return *economy::store_record(saved_catalogue(), position); }
  /// Changes the stored catalogue (as another screen would).
  void edit_catalogue(const std::function<void(weapons::WeaponAbstract&)>& change) {
    weapons::WeaponAbstract c = saved_catalogue();
    change(c);
    weapons::save_weapon_catalogue(core::GameServices::of(engine()).data_files(), c);
  }
  int gold() { return keys::kGold.read(prefs()); }
  void hours_later(double hours) { engine().wall_clock().shift(hours * 3600.0); }

  int file_saves = 0;
  bool fail_saves = false;

 private:
  CountingPrefs* prefs_ = nullptr;
};

}  // namespace economy_test
