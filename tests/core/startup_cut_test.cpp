// A first start cut off at every file operation in turn, as a killed process or a power cut cuts
// it: from that operation on nothing reaches the disk. Whatever the cut, the next start on a
// healthy disk ends with the complete first-run state, imports included, granted once.
#include "core/game_services.hpp"
#include "core/legacy_cipher.hpp"
#include "core/save_state.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/fake_device.hpp"
#include "engine/fault_plan.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "scenes/scene_list.hpp"
#include "support/tool_runner.hpp"
#include "core/weapon_abstract.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;

using Value = std::variant<int, float, std::string>;
using Snapshot = std::map<std::string, Value>;

Snapshot snapshot(const engine::Prefs& prefs) {
  Snapshot out;
  for (const auto& entry : prefs.entries()) {
    switch (entry.type) {
      case engine::PrefType::Int: out[entry.key] = entry.int_value; break;
      case engine::PrefType::Float: out[entry.key] = entry.float_value; break;
      case engine::PrefType::String: out[entry.key] = entry.string_value; break;
    }
  }
  return out;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Outcome {
  Snapshot keys;
  std::optional<weapons::WeaponAbstract> catalogue;  // nothing: no Weapons.xml
};

// One start of the game on `dir`, through `io`, from "Startup" to "MainMenu" (or until the frames
// run out). A store that cannot even be opened is a start that never began.
std::optional<Outcome> start_game(const fs::path& dir, engine::FileIo* io) {
  std::unique_ptr<engine::Prefs> store;
  try {
    store = engine::open_sqlite_prefs(dir / "prefs.sqlite3", {.backup_file = dir / "prefs.sqlite3.bak", .io = io});
  } catch (const std::exception&) {
    return std::nullopt;
  }
  engine::Engine engine;
  engine.set_data_directory(dir);
  engine.set_prefs(std::move(store));
  engine.set_device(std::make_unique<engine::FakeDevice>());
  auto settings = core::GameServices::default_store_settings(engine);
  settings.filesystem_root = dir / "root";
  settings.io = io;
  core::GameServices::install(engine, {}, settings);
  scenes::register_scenes(engine);
  engine.load_scene(scenes::kStartup);
  engine::HeadlessRunner runner(engine, 3);
  runner.run_until([&] { return engine.active_scene().name() == scenes::kMainMenu; }, 200);
  Outcome outcome{snapshot(engine.prefs()), std::nullopt};
  return outcome;
}

std::optional<weapons::WeaponAbstract> stored_catalogue(const fs::path& dir) {
  const fs::path file = dir / "Weapons.xml";
  if (!fs::exists(file)) return std::nullopt;
  return weapons::WeaponAbstract::from_xml(read_file(file));
}

struct CutCase {
  friend void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::optional<core::SaveState> legacy;  // the older version's record found on the first start
};

class StartupCutTest : public ::testing::TestWithParam<CutCase> {
 protected:
  // A data folder as the player has it before the first start of this version.
  void prepare(const fs::path& dir) const {
    fs::create_directories(dir);
    if (!GetParam().legacy) return;
    auto prefs = engine::open_sqlite_prefs(dir / "prefs.sqlite3");
    keys::kSave.write(*prefs, core::encode_legacy_record(*GetParam().legacy));
  }
};

TEST_P(StartupCutTest, TheStartAfterACutAtAnyOperationEndsLikeAnUncutFirstStart) {
  engine::log::Capture quiet;
  test_support::TempFolder root("graylock-cut");
  const fs::path reference_dir = root.path() / "reference";
  prepare(reference_dir);
  const std::optional<Outcome> reference = start_game(reference_dir, nullptr);
  ASSERT_TRUE(reference);
  const auto reference_catalogue = stored_catalogue(reference_dir);
  ASSERT_EQ(std::get<int>(reference->keys.at("FirstTime_1")), -1);

  int cuts = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("cut at file operation " + std::to_string(n));
    const fs::path dir = root.path() / ("cut-" + std::to_string(n));
    prepare(dir);
    engine::FaultPlan disk({.operation = std::nullopt, .nth = n, .error = EIO, .and_after = true});
    // From the n-th operation on the disk takes nothing, closing the store included: a cut.
    (void)start_game(dir, &disk);
    const bool was_cut = disk.failed() > 0;

    const std::optional<Outcome> next = start_game(dir, nullptr);
    ASSERT_TRUE(next) << "the next start opens the store";
    Snapshot got = next->keys;
    // A cut after the first start's commit makes the next start a later run, which sets onceShow.
    if (auto it = got.find("onceShow"); it != got.end()) {
      EXPECT_EQ(std::get<int>(it->second), 1);
      got.erase(it);
    }
    EXPECT_EQ(got, reference->keys) << "every first-run key and import is in place, each once";
    EXPECT_EQ(stored_catalogue(dir), reference_catalogue);
    fs::remove_all(dir);
    if (!was_cut) break;
    ++cuts;
  }
  EXPECT_GT(cuts, 10) << "the cuts covered the start's writes";
}

core::SaveState old_player() {
  core::SaveState state;
  state.loadFirstTime = 1;
  state.cash = 4321;
  state.grenade = 3;
  state.medicKit = 2;
  state.weaponUnlocked = 0b11110;  // four weapons: rifles, a shotgun and a pistol carried over
  return state;
}

INSTANTIATE_TEST_SUITE_P(Starts, StartupCutTest,
                         ::testing::Values(CutCase{"NewPlayer", std::nullopt}, CutCase{"OldPlayerImport", old_player()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
