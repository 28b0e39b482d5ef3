// Start-up through the real "Startup" scene: first and later runs, the legacy import (records
// enciphered by the openssl tool, so the test shares no cipher code with the game), damaged
// records, small-memory devices, the legacy manager and the splash.
#include "core/game_services.hpp"
#include "core/legacy_cipher.hpp"
#include "core/preloader.hpp"
#include "core/save_manager.hpp"
#include "core/save_state.hpp"
#include "core/saved_keys.hpp"
#include "core/splash_script.hpp"
#include "engine/device.hpp"
#include "engine/engine.hpp"
#include "engine/fake_device.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"
#include "engine/quality.hpp"
#include "core/look_settings.hpp"
#include "scenes/scene_list.hpp"
#include "support/tool_runner.hpp"
#include "core/weapon_abstract.hpp"
#include "core/weapon_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace keys = core::keys;
using core::SaveState;
using weapons::WeaponKind;

constexpr const char* kStartup = "Startup";
constexpr const char* kMainMenu = "MainMenu";
constexpr double kFrame = engine::HeadlessRunner::kDefaultFrameTime;
// Part of the logged warning. The damaged-record tests search the log for it, so it has to match
// the wording used by the game.
constexpr const char* kUnreadableRecordWarning = "the legacy saved record could not be read";

using Value = std::variant<int, float, std::string>;
using Snapshot = std::map<std::string, Value>;

// Copies the store into a map that compares by key, type and value: an int 1 and a float 1 are
// different variants and do not compare equal. The order of entries in the store plays no part.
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

// A store that remembers which keys were written or deleted, in order, so a test can tell "wrote
// the same value again" from "did not write".
class RecordingPrefs final : public engine::Prefs {
 public:
  // Takes ownership of the real store. Reads and housekeeping calls pass straight through, and
  // calls that change data leave a note first.
  explicit RecordingPrefs(std::unique_ptr<engine::Prefs> inner) : inner_(std::move(inner)) {}

  int get_int(std::string_view key, int d) const override { return inner_->get_int(key, d); }
  float get_float(std::string_view key, float d) const override { return inner_->get_float(key, d); }
  std::string get_string(std::string_view key, std::string_view d) const override { return inner_->get_string(key, d); }
  void set_int(std::string_view key, int v) override {
    // Noted before the call is passed on, so the attempt is on record whatever the inner store
    // does with it.
    note(key);
    inner_->set_int(key, v);
  }
  void set_float(std::string_view key, float v) override {
    note(key);
    inner_->set_float(key, v);
  }
  void set_string(std::string_view key, std::string_view v) override {
    note(key);
    inner_->set_string(key, v);
  }
  bool has_key(std::string_view key) const override { return inner_->has_key(key); }
  void delete_key(std::string_view key) override {
    // Deletions carry a minus sign in front of the key, which keeps them apart from writes to the
    // same key.
    note("-" + std::string(key));
    inner_->delete_key(key);
  }
  void delete_all() override {
    note("-*");
    inner_->delete_all();
  }
  std::vector<engine::PrefEntry> entries() const override { return inner_->entries(); }
  // A transaction shows in the record as "{" ... "}".
  void begin_transaction() override {
    note("{");
    inner_->begin_transaction();
  }
  void commit_transaction() override {
    note("}");
    inner_->commit_transaction();
  }
  void rollback_transaction() override {
    // Notes made inside the transaction stay in the list after a rollback, since the list shows
    // what was attempted and not what was kept.
    note("rollback");
    inner_->rollback_transaction();
  }
  std::optional<std::string> save_problem() const override { return inner_->save_problem(); }
  bool flush() override { return inner_->flush(); }
  void checkpoint() override { inner_->checkpoint(); }
  bool back_up() override { return inner_->back_up(); }

  // Public so that tests can clear it after their own preparation and compare it afterwards.
  std::vector<std::string> writes;

 private:
  void note(std::string_view key) { writes.emplace_back(key); }
  std::unique_ptr<engine::Prefs> inner_;
};

fs::path make_temp_dir() {
  std::string name = (fs::temp_directory_path() / "graylock-startup-XXXXXX").string();
  // mkdtemp replaces the six X characters in place, which is why it gets the string's own writable
  // buffer. The directory it creates is unique, so tests running in parallel do not share one.
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  return name;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// --- The openssl tool as the independent cipher ---

std::string openssl_md5_hex(const std::string& text) {
  const auto run = test_support::run_tool({"openssl", "dgst", "-md5", "-r"}, text);
  EXPECT_EQ(run.exit_code, 0) << "openssl dgst: " << run.err;
  return run.out.substr(0, 32);
}

std::string hex_of(const std::array<std::uint8_t, 8>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // High four bits first: 0xab gives 10 and 11, written as "ab".
  for (auto b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  return out;
}

// `plaintext` enciphered by `openssl enc <cipher_args> -K md5(pass_phrase) -nosalt -base64 -A`.
std::string openssl_record(const std::string& plaintext, std::vector<std::string> cipher_args = {"-des-ede-ecb"},
                           const std::string& pass_phrase = std::string(core::kDefaultLegacyPassPhrase)) {
  std::vector<std::string> args = {"openssl", "enc"};
  args.insert(args.end(), cipher_args.begin(), cipher_args.end());
  // The tool gets the key itself and not the pass phrase, so the derivation has to be repeated
  // here through openssl_md5_hex. -A keeps the Base64 on one line.
  args.insert(args.end(), {"-K", openssl_md5_hex(pass_phrase), "-nosalt", "-base64", "-A"});
  const auto run = test_support::run_tool(args, plaintext);
  EXPECT_EQ(run.exit_code, 0) << "openssl enc: " << run.err;
  // Trailing line ends are removed because tests compare this text character by character with
  // what the game stores.
  std::string out = run.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

// Uses the game's own XML writer for the plaintext. That makes it possible to expect identical
// text when the game saves the same state again.
std::string openssl_record(const SaveState& state, std::vector<std::string> cipher_args = {"-des-ede-ecb"}) {
  return openssl_record(core::save_state_to_xml(state), std::move(cipher_args));
}

// Builds a record that start-up will import, since loadFirstTime defaults to 1; pass another value
// to get one that must be left alone. Fields not listed keep the defaults of SaveState.
SaveState legacy(int cash, int grenade = 0, int medicKit = 0, int weaponUnlocked = 0, int loadFirstTime = 1) {
  SaveState state;
  state.loadFirstTime = loadFirstTime;
  state.cash = cash;
  state.grenade = grenade;
  state.medicKit = medicKit;
  state.weaponUnlocked = weaponUnlocked;
  return state;
}

// --- Fixture: the real scene list in an engine with a recording store and a fake device ---

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_dir_ = make_temp_dir();
    new_engine(engine::make_memory_prefs);
  }

  void TearDown() override {
    // The runner was built on the engine, so it goes first. The engine goes before the directory
    // because its store may be a file in there.
    runner_.reset();
    engine_.reset();
    fs::remove_all(data_dir_);
  }

  // A fresh engine over the store `open_store` opens once the old engine (and its store) is gone:
  // a restart of the game when the store is the same file.
  void new_engine(const std::function<std::unique_ptr<engine::Prefs>()>& open_store) {
    runner_.reset();
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>();
    auto recording = std::make_unique<RecordingPrefs>(open_store());
    // Kept as a plain pointer before ownership moves to the engine. It is replaced by each call of
    // new_engine(), so a pointer copied out earlier must not be used after a restart.
    prefs_ = recording.get();
    engine_->set_prefs(std::move(recording));
    auto device = std::make_unique<engine::FakeDevice>();
    device_ = device.get();
    engine_->set_device(std::move(device));
    engine_->set_data_directory(data_dir_);
    scenes::register_scenes(*engine_);
  }

  // Store settings of the data directory, searching for the phone's folders under it (never "/").
  core::DataFileStoreSettings store_settings() const {
    auto settings = core::GameServices::default_store_settings(*engine_);
    settings.filesystem_root = data_dir_ / "root";
    return settings;
  }
  // Has to be called before start_up(), so that the services in use when the scene loads are the
  // ones with these settings.
  void install(core::LegacyCipherSettings legacy, core::DataFileStoreSettings store) {
    core::GameServices::install(*engine_, std::move(legacy), std::move(store));
  }

  // Opens "Startup" and runs its first frame: every creation step, then every start step.
  // Only the writes of start-up itself are recorded from here on.
  void start_up() {
    // Drops what the test itself wrote while preparing the store. The services are fetched after
    // this, so anything written on their behalf would be recorded.
    prefs_->writes.clear();
    core::GameServices::of(*engine_);
    // A failed ASSERT leaves this helper but not the test that called it, so the test's later
    // checks still run and may fail as well.
    ASSERT_TRUE(engine_->load_scene(kStartup));
    ASSERT_EQ(scene(), kStartup);
    runner().step();
  }

  // The frame limit makes a menu that does not open return false instead of looping without end.
  bool reaches_main_menu(long long max_frames = 600) {
    return runner().run_until([&] { return scene() == kMainMenu; }, max_frames);
  }

  void set_legacy_record(const std::string& record) { keys::kSave.write(*prefs_, record); }

  std::string scene() const { return engine_->active_scene().name(); }
  engine::HeadlessRunner& runner() {
    // Built on first use, so that after new_engine() has dropped the old runner the next call
    // makes one for the new engine.
    if (!runner_) runner_.emplace(*engine_, 7);
    return *runner_;
  }
  core::Preloader* preloader() const { return engine_->find_first<core::Preloader>(); }
  fs::path weapons_file() const { return data_dir_ / "Weapons.xml"; }

  // The stored catalogue, read the way every owner reads it.
  weapons::WeaponAbstract stored_catalogue() {
    return weapons::load_weapon_catalogue(core::GameServices::of(*engine_).data_files(), *prefs_,
                                          engine_->resources());
  }
  weapons::WeaponAbstract resource_catalogue() const {
    const auto text = engine_->resources().load_text("Weapon");
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. The fallback to
    // an empty text avoids reading an empty optional.
    EXPECT_TRUE(text) << "the resource \"Weapon\" ships with the game";
    return weapons::WeaponAbstract::from_xml(text.value_or(""), "resource Weapon");
  }

  fs::path data_dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::optional<engine::HeadlessRunner> runner_;
  // Neither this nor device_ owns anything; both objects belong to engine_ and go when it does.
  RecordingPrefs* prefs_ = nullptr;
  engine::FakeDevice* device_ = nullptr;
};

// --- First run ---

TEST_F(StartupTest, FirstRunWritesTheDefaultsInOrderAndNothingElse) {
  start_up();

  const float look = kit::kDefaultLookSensitivity;
  const Snapshot expected = {
      // The fake device's 4096 MB hold the highest level ("QualitySetting" 1).
      {"FirstTime_1", -1}, {"gold", 20}, {"QualitySetting", 1}, {"FireMode", 1}, {"Level", 1},
      {"currentLevel", 1}, {"nextLevel", 1}, {"XP", 2}, {"MouseSensitivity", 0.6f}, {"Sound", 0.4f},
      {"Music", 0.4f}, {"QuickPlay", 0}, {"MultiCount", 1}, {"vosk.settings.sensitivity", look},
      {"vosk.settings.sensitivity.aim", look * 0.5f - 1.0f}, {"OnceMulti", 1}, {"WeaponPopCount", 0},
  };
  // The record is checked by its decoded content and then erased, because the map below lists
  // plain values and not cipher text.
  Snapshot stored = snapshot(*prefs_);
  ASSERT_TRUE(stored.count("save")) << "the legacy manager creates its record when absent";
  ASSERT_TRUE(std::holds_alternative<std::string>(stored["save"]));
  std::string error;
  const auto record = core::decode_legacy_record(std::get<std::string>(stored["save"]), {}, &error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(*record, SaveState{});
  stored.erase("save");
  EXPECT_EQ(stored, expected);

  // Supplies are never written by a first run without a legacy record.
  EXPECT_FALSE(prefs_->has_key("Grenade"));
  EXPECT_FALSE(prefs_->has_key("Injection"));
  // Reading a key that was not written gives 0, so the game sees no supplies although nothing is
  // stored.
  EXPECT_EQ(keys::kGrenade.read(*prefs_), 0);
  EXPECT_EQ(keys::kInjection.read(*prefs_), 0);

  // The defaults go in one commit with the first-run marker last, so a start killed before the
  // commit leaves nothing behind and the next start is a first start again.
  const std::vector<std::string> order = {
      "save", "OnceMulti", "WeaponPopCount", "{", "gold", "QualitySetting", "FireMode", "Level",
      "currentLevel", "nextLevel", "XP", "MouseSensitivity", "Sound", "Music", "QuickPlay", "MultiCount",
      "vosk.settings.sensitivity", "vosk.settings.sensitivity.aim", "FirstTime_1", "}"};
  // Three keys come before the transaction: the legacy manager's new record and the two counters
  // that are reset on every start. The first-run defaults all lie between the braces.
  EXPECT_EQ(prefs_->writes, order);
  EXPECT_FALSE(fs::exists(weapons_file())) << "no catalogue work without a legacy record";
}

// The first run starts at what the machine holds: the lower of what its memory and its graphics
// (when the window found out) hold; "QualitySetting" counts 4 low to 1 ultra.
TEST_F(StartupTest, FirstRunPicksTheQualityTheMachineHolds) {
  struct Machine {
    const char* what;
    int megabytes;
    std::optional<int> graphics_level;
    int setting;
  };
  // Neighbouring values pin down the memory limits: 4001 gives 1 and 4000 gives 2, then 2000 gives
  // 2 and 1999 gives 4. A size of 0 stands for unknown and is treated like the smallest devices.
  const Machine machines[] = {
      {"a desktop with a graphics card", 16384, 3, 1},
      {"a headless run of a large machine", 16384, std::nullopt, 1},
      {"a software rasterizer on two threads", 16384, 1, 3},
      {"a software rasterizer on one thread", 16384, 0, 4},
      {"a software rasterizer on eight threads", 8192, 2, 2},
      {"a 4 GB phone", 4000, 3, 2},
      {"just over 4 GB", 4001, 3, 1},
      {"a 2 GB phone", 2000, std::nullopt, 2},
      {"a small phone", 1999, 3, 4},
      {"memory unknown", 0, 3, 4},
  };
  for (const Machine& m : machines) {
    SCOPED_TRACE(m.what);
    // Tears the fixture down and sets it up again by hand, so that each machine starts with an
    // empty store and therefore has a first run. The framework's own TearDown() cleans up after
    // the last one.
    TearDown();
    SetUp();
    device_->set_memory_megabytes(m.megabytes);
    if (m.graphics_level) engine::Quality::of(*engine_).set_graphics_level(*m.graphics_level);
    start_up();
    EXPECT_EQ(keys::kQualitySetting.read(*prefs_), m.setting);
  }
}

// Only the first run chooses: the player's choice stays through a restart on a machine that now
// holds less.
TEST_F(StartupTest, ALaterStartKeepsThePlayersQuality) {
  // Both engines open the same file, which is what makes the second start a restart. The path is
  // captured by value, so the function can be called again at any time during the test.
  const auto open_store = [file = data_dir_ / "prefs.sqlite3"] { return engine::open_sqlite_prefs(file); };
  new_engine(open_store);
  start_up();
  keys::kQualitySetting.write(*prefs_, 1);
  new_engine(open_store);
  // Level 0 would make a first run store 4, so a setting that is still 1 shows that no new choice
  // was made.
  engine::Quality::of(*engine_).set_graphics_level(0);
  start_up();
  EXPECT_EQ(keys::kQualitySetting.read(*prefs_), 1);
}

TEST_F(StartupTest, MainMenuOpensAfterDelayTimeOfGameTime) {
  start_up();
  ASSERT_NE(preloader(), nullptr);
  EXPECT_FLOAT_EQ(preloader()->delayTime, 1.5f);

  // Stops shortly before the 1.5 seconds are over to show that the menu is not opened early. The
  // limits below then bound how late it may be.
  ASSERT_TRUE(runner().run_until([&] { return engine_->clock().game_seconds() >= 1.4; }));
  EXPECT_EQ(scene(), kStartup) << "at " << engine_->clock().game_seconds() << " s";

  ASSERT_TRUE(reaches_main_menu());
  const double opened_at = engine_->clock().game_seconds();
  EXPECT_GE(opened_at, 1.5);
  // Two frames of tolerance, because the scene changes on a frame boundary and not exactly when
  // the time is reached.
  EXPECT_LE(opened_at, 1.5 + 2 * kFrame) << "the wait starts at the first frame";
}

TEST_F(StartupTest, MainMenuNeverOpensWhileTimeIsFrozen) {
  // Stopped before the scene loads, so no game time passes at all and the exact comparison with
  // 0.0 below holds.
  engine_->clock().set_speed(0.0f);
  start_up();
  // Far longer than the delay in real time, so a wait measured by the real clock would have opened
  // the menu by now.
  runner().run_real_seconds(10.0);
  EXPECT_EQ(scene(), kStartup);
  EXPECT_EQ(engine_->clock().game_seconds(), 0.0);

  engine_->clock().set_speed(1.0f);
  // The wait is held up by the freeze and not lost: once time runs again the menu opens.
  EXPECT_TRUE(reaches_main_menu());
}

// Loads the scene without start_up(), because that helper also runs a frame and would hide whether
// the flag was set during creation or later.
TEST_F(StartupTest, KeepsTheScreenAwakeFromTheCreationStep) {
  ASSERT_FALSE(device_->keep_screen_awake());
  core::GameServices::of(*engine_);
  engine_->load_scene(kStartup);
  EXPECT_TRUE(device_->keep_screen_awake()) << "set before the first frame";
}

// --- Later runs, across a real restart of the store ---

TEST_F(StartupTest, LaterRunsWriteOnlyOnceMultiWeaponPopCountAndOnceShow) {
  const auto open_store = [file = data_dir_ / "prefs.sqlite3"] { return engine::open_sqlite_prefs(file); };
  new_engine(open_store);
  start_up();
  ASSERT_TRUE(reaches_main_menu());
  // What the player did meanwhile, and a legacy record that would pay out if it were imported.
  keys::kGold.write(*prefs_, 999);
  keys::kOnceMulti.write(*prefs_, 5);
  keys::kWeaponPopCount.write(*prefs_, 3);
  // Flagged for import and worth gold, supplies and weapons. Nothing of it may arrive, because the
  // first-run marker is already stored.
  set_legacy_record(openssl_record(legacy(250, 3, 2, 0b110)));

  // Two later runs are needed: in the second one onceShow already holds 1, and the list of writes
  // shows that it is written again all the same.
  for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    new_engine(open_store);
    // Taken after the file is opened again and before start-up, so it also holds whatever the
    // previous run left behind. Only the three keys changed below may differ at the end.
    Snapshot expected = snapshot(*prefs_);
    expected["OnceMulti"] = 1;
    expected["WeaponPopCount"] = 0;
    expected["onceShow"] = 1;

    start_up();
    ASSERT_TRUE(reaches_main_menu());
    EXPECT_EQ(prefs_->writes, (std::vector<std::string>{"OnceMulti", "WeaponPopCount", "onceShow"}));
    EXPECT_EQ(snapshot(*prefs_), expected);
    EXPECT_EQ(keys::kGold.read(*prefs_), 999);
    EXPECT_FALSE(fs::exists(weapons_file()));
  }
}

// --- Legacy import ---

struct ImportCase {
  // Without this the test framework would describe a failing parameter by its raw bytes.
  friend void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  SaveState record;
  int gold;
  std::optional<int> grenade;    // nothing: "Grenade" stays unwritten
  std::optional<int> injection;  // nothing: "Injection" stays unwritten
};

class LegacyImportTest : public StartupTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(LegacyImportTest, ImportsGoldAndSuppliesOnceAndKeepsTheRecord) {
  const ImportCase& c = GetParam();
  const std::string record = openssl_record(c.record);
  set_legacy_record(record);

  start_up();
  EXPECT_EQ(keys::kGold.read(*prefs_), c.gold);
  // Checks that the key exists apart from its value, since a missing key also reads as 0.
  EXPECT_EQ(prefs_->has_key("Grenade"), c.grenade.has_value());
  EXPECT_EQ(keys::kGrenade.read(*prefs_), c.grenade.value_or(0));
  EXPECT_EQ(prefs_->has_key("Injection"), c.injection.has_value());
  EXPECT_EQ(keys::kInjection.read(*prefs_), c.injection.value_or(0));

  // The record is saved back unchanged: the same text, since our serialisation is what openssl enciphered.
  EXPECT_EQ(keys::kSave.read(*prefs_), record);
  // Decoded with the default settings, the same ones the fixture's services use when no others are
  // installed.
  const auto back = core::decode_legacy_record(keys::kSave.read(*prefs_));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c.record);
  EXPECT_TRUE(reaches_main_menu());
}

// Gold is cash divided by 100 and rounded down, but not less than 1 when there is cash: 12345
// gives 123, 199 gives 1, and 40 gives 0 by division and is raised to 1. Without cash the
// first-run gold of 20 stays. A flag of 2 imports nothing, just as 0 does.
INSTANTIATE_TEST_SUITE_P(
    Records, LegacyImportTest,
    ::testing::Values(ImportCase{"Cash250", legacy(250), 2, {}, {}},
                      ImportCase{"Cash40", legacy(40), 1, {}, {}},
                      ImportCase{"Cash99", legacy(99), 1, {}, {}},
                      ImportCase{"Cash100", legacy(100), 1, {}, {}},
                      ImportCase{"Cash199", legacy(199), 1, {}, {}},
                      ImportCase{"Cash12345", legacy(12345), 123, {}, {}},
                      ImportCase{"Cash0KeepsTheFirstRunGold", legacy(0), 20, {}, {}},
                      ImportCase{"GrenadesAndMedicKits", legacy(0, 3, 2), 20, 3, 2},
                      ImportCase{"GrenadesOnly", legacy(0, 3, 0), 20, 3, {}},
                      ImportCase{"MedicKitsOnly", legacy(0, 0, 2), 20, {}, 2},
                      ImportCase{"NotFlaggedForImport", legacy(250, 3, 2, 0b110, 0), 20, {}, {}},
                      ImportCase{"FlagOtherThanOne", legacy(250, 3, 2, 0b110, 2), 20, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, RecordNotFlaggedForImportTouchesNeitherKeysNorCatalogue) {
  // Every weapon bit that counts is set, so a weapon count of 0 can come only from the flag being
  // 0.
  const std::string record = openssl_record(legacy(250, 3, 2, 0b11111111110, 0));
  set_legacy_record(record);
  start_up();
  ASSERT_NE(preloader(), nullptr);
  EXPECT_EQ(preloader()->weaponCount, 0);
  // start_up() has cleared the note of the test's own write, so a single "save" here would mean
  // that the game wrote the record.
  EXPECT_EQ(std::count(prefs_->writes.begin(), prefs_->writes.end(), "save"), 0) << "not even saved back";
  EXPECT_EQ(keys::kSave.read(*prefs_), record);
  EXPECT_FALSE(fs::exists(weapons_file()));
  EXPECT_FALSE(prefs_->has_key("FirstXML3"));
}

// One weapon the import gives away: from_count is the smallest number of unlocked weapons that
// earns it, and equip tells whether it is also put in hand.
struct Grant {
  int from_count;
  weapons::WeaponRef weapon;
  bool equip;
};

// The import's table: each row adds to the rows above it.
constexpr Grant kGrants[] = {
    {2, {WeaponKind::Rifle, 0}, false}, {2, {WeaponKind::ShotGun, 1}, true}, {3, {WeaponKind::Rifle, 1}, false},
    {4, {WeaponKind::Pistol, 1}, false}, {5, {WeaponKind::Mini, 1}, false}, {6, {WeaponKind::Sniper, 0}, false},
    {7, {WeaponKind::Sniper, 1}, false},
};

// Maps the bits of weaponUnlocked to the number of weapons the import should count.
struct WeaponImportCase {
  friend void PrintTo(const WeaponImportCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int weaponUnlocked;
  int weaponCount;
};

class LegacyWeaponImportTest : public StartupTest, public ::testing::WithParamInterface<WeaponImportCase> {};

TEST_P(LegacyWeaponImportTest, MarksTheCumulativeRowsBoughtForNothing) {
  const WeaponImportCase& c = GetParam();
  set_legacy_record(openssl_record(legacy(0, 0, 0, c.weaponUnlocked)));
  start_up();
  ASSERT_NE(preloader(), nullptr);
  EXPECT_EQ(preloader()->weaponCount, c.weaponCount);

  // A count of 1 brings nothing, so neither the catalogue file nor its one-shot flag may appear.
  if (c.weaponCount < 2) {
    EXPECT_FALSE(fs::exists(weapons_file())) << "fewer than two weapons import none";
    EXPECT_FALSE(prefs_->has_key("FirstXML3"));
  } else {
    ASSERT_TRUE(fs::exists(weapons_file()));
    EXPECT_EQ(keys::kFirstXML3.read(*prefs_), 1);
    weapons::WeaponAbstract expected = resource_catalogue();
    // Builds the expected catalogue by applying the table to the shipped one. A count of 4 takes
    // the rows from 2, 2, 3 and 4, that is four weapons; counts of 8 and 9 get the same seven rows
    // as 7.
    for (const Grant& grant : kGrants) {
      if (c.weaponCount < grant.from_count) continue;
      weapons::Weapons* record = weapons::find_record(expected.weapons, grant.weapon);
      ASSERT_NE(record, nullptr) << "the shipped catalogue has every granted record";
      record->price = 0;
      record->buy = true;
      // Sets the mark and clears none, so records that the shipped catalogue already has equipped
      // must stay equipped.
      if (grant.equip) record->equiped = true;
    }
    const weapons::WeaponAbstract stored = stored_catalogue();
    // Comparing whole catalogues also proves that records outside the table are unchanged.
    EXPECT_EQ(stored, expected);
    EXPECT_TRUE(weapons::find_record(stored.weapons, {WeaponKind::ShotGun, 1})->equiped);
  }
  EXPECT_TRUE(reaches_main_menu());
}

// Only bits 1 to 9 count, and their positions do not matter: 0b1000000010 has bits 1 and 9 and
// gives 2. Bit 0 and bits 10 and 11 add nothing, so -1, with every bit set, gives 9.
INSTANTIATE_TEST_SUITE_P(
    Bits, LegacyWeaponImportTest,
    ::testing::Values(WeaponImportCase{"None", 0, 0},
                      WeaponImportCase{"OnlyBit0", 0b1, 0},
                      WeaponImportCase{"OneWeapon", 0b10, 1},
                      WeaponImportCase{"OneWeaponAndBit0", 0b11, 1},
                      WeaponImportCase{"Bits1And2", 0b110, 2},
                      WeaponImportCase{"Bit0NotCounted", 0b111, 2},
                      WeaponImportCase{"FarApartBits", 0b1000000010, 2},
                      WeaponImportCase{"Count3", 0b1110, 3},
                      WeaponImportCase{"Count4", 0b11110, 4},
                      WeaponImportCase{"Count5", 0b111110, 5},
                      WeaponImportCase{"Count6", 0b1111110, 6},
                      WeaponImportCase{"Count7", 0b11111110, 7},
                      WeaponImportCase{"Count8", 0b111111110, 8},
                      WeaponImportCase{"Count9", 0b1111111110, 9},
                      WeaponImportCase{"BitsAbove9NotCounted", 0b110000000000, 0},
                      WeaponImportCase{"EveryBit", -1, 9}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ImportsACbcRecordWithTheIvOfTheSettings) {
  core::LegacyCipherSettings cbc;
  cbc.mode = engine::BlockMode::Cbc;
  cbc.iv = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
  install(cbc, store_settings());
  // The tool gets the same IV as the settings, turned into hexadecimal from the same bytes, so the
  // two cannot drift apart.
  const std::string record = openssl_record(legacy(250, 3, 2, 0b110), {"-des-ede-cbc", "-iv", hex_of(cbc.iv)});
  set_legacy_record(record);

  start_up();
  EXPECT_EQ(keys::kGold.read(*prefs_), 2);
  EXPECT_EQ(keys::kGrenade.read(*prefs_), 3);
  EXPECT_EQ(keys::kInjection.read(*prefs_), 2);
  EXPECT_EQ(preloader()->weaponCount, 2);
  EXPECT_TRUE(weapons::find_record(stored_catalogue().weapons, {WeaponKind::ShotGun, 1})->equiped);
  // For one key, IV and plaintext CBC gives one cipher text, so equal text shows that saving used
  // the installed mode and IV and not the defaults.
  EXPECT_EQ(keys::kSave.read(*prefs_), record) << "saved back under the same settings";
  EXPECT_TRUE(reaches_main_menu());
}

// --- Damaged records ---

struct DamagedCase {
  friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // An empty string is a value here and differs from no value: the "Empty" case stores a present
  // but empty record.
  std::optional<std::string> text;  // stored as is; otherwise `plaintext` enciphered by openssl
  std::string plaintext;
  std::vector<std::string> cipher_args;
  std::string pass_phrase = std::string(core::kDefaultLegacyPassPhrase);
  std::size_t cut_characters = 0;  // dropped from the end of the Base64 text
};

// Would bring gold, grenades, medic kits and two weapons if it could be read, so their absence
// shows that nothing was taken from a damaged copy.
std::string importable_xml() { return core::save_state_to_xml(legacy(250, 3, 2, 0b110)); }
// Filled to whole blocks with zero bytes and enciphered without padding: its last byte is no PKCS#7 padding.
std::string zero_filled_xml() {
  std::string xml = importable_xml();
  // Adding 8 before the division leaves room for at least one zero byte even when the length is
  // already a multiple of 8: 16 becomes 24, and 17 also becomes 24. The last byte is therefore 0,
  // which no PKCS#7 padding ends with.
  xml.resize((xml.size() + 8) / 8 * 8, '\0');
  return xml;
}

class DamagedRecordTest : public StartupTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecordTest, StartsUpWithoutImportingAndLeavesTheKeyAlone) {
  const DamagedCase& c = GetParam();
  std::string record = c.text ? *c.text : openssl_record(c.plaintext, c.cipher_args, c.pass_phrase);
  // The cut is limited to the length of the text, since the subtraction is unsigned and would wrap
  // around to a huge size. Four Base64 characters hold at most 3 bytes, so the shortened text is
  // still valid Base64 but ends inside an 8-byte block.
  record.resize(record.size() - std::min(c.cut_characters, record.size()));
  set_legacy_record(record);

  engine::log::Capture log;
  start_up();
  EXPECT_TRUE(log.contains(kUnreadableRecordWarning));
  // The first-run gold, so a damaged record does not keep the other defaults from being written.
  EXPECT_EQ(keys::kGold.read(*prefs_), 20);
  EXPECT_FALSE(prefs_->has_key("Grenade"));
  EXPECT_FALSE(prefs_->has_key("Injection"));
  EXPECT_EQ(preloader()->weaponCount, 0);
  EXPECT_FALSE(fs::exists(weapons_file()));
  EXPECT_EQ(keys::kSave.read(*prefs_), record);
  // A record that is missing gets replaced by a default one, but a damaged one has to stay, even
  // when it is empty.
  EXPECT_EQ(std::count(prefs_->writes.begin(), prefs_->writes.end(), "save"), 0);
  EXPECT_TRUE(reaches_main_menu());
}

// The records are refused at different stages: as Base64, as whole blocks, by their padding, as
// XML and as a number. All of them must look the same from outside, with one warning text and no
// import.
INSTANTIATE_TEST_SUITE_P(
    Records, DamagedRecordTest,
    ::testing::Values(
        DamagedCase{"Empty", std::string(), {}, {}},
        DamagedCase{"BadBase64", std::string("this is not Base64!"), {}, {}},
        DamagedCase{"WrongPassPhrase", {}, importable_xml(), {"-des-ede-ecb"}, "WrongPhrase"},
        DamagedCase{"BadPadding", {}, zero_filled_xml(), {"-des-ede-ecb", "-nopad"}},
        DamagedCase{"CutInsideABlock", {}, importable_xml(), {"-des-ede-ecb"}, "Gr4yl0ckOps", 4},
        DamagedCase{"CbcRecordUnderEcbSettings", {}, importable_xml(), {"-des-ede-cbc", "-iv", "0011223344556677"}},
        DamagedCase{"MalformedXml", {}, "<SaveState><loadFirstTime>1</loadFirstTime><cash>250</SaveState>",
                    {"-des-ede-ecb"}},
        DamagedCase{"AnotherDocument", {}, "<WeaponStore><Weapons/></WeaponStore>", {"-des-ede-ecb"}},
        DamagedCase{"ValueThatIsNoNumber", {}, "<SaveState><loadFirstTime>1</loadFirstTime><cash>lots</cash></SaveState>",
                    {"-des-ede-ecb"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Small-memory devices ---

struct MemoryCase {
  friend void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  int megabytes;
  bool later_run;
  bool held_landscape_left;
};

class MemoryTest : public StartupTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(MemoryTest, SmallDevicesAreHeldInLandscapeLeft) {
  const MemoryCase& c = GetParam();
  device_->set_memory_megabytes(c.megabytes);
  // This is the value a first run stores as its marker, so start-up takes the store for one that
  // has been used before.
  if (c.later_run) keys::kFirstTime1.write(*prefs_, -1);
  // A build that does not allow landscape-left, so allowing it shows.
  device_->set_auto_rotation_allowed(engine::ScreenOrientation::LandscapeLeft, false);
  const engine::ScreenOrientation build_orientation = device_->orientation();
  // If the fake device already began in landscape-left, a hold that did nothing would pass
  // unnoticed.
  ASSERT_NE(build_orientation, engine::ScreenOrientation::LandscapeLeft);

  start_up();
  using O = engine::ScreenOrientation;
  EXPECT_EQ(device_->orientation(), c.held_landscape_left ? O::LandscapeLeft : build_orientation);
  EXPECT_EQ(device_->auto_rotation_allowed(O::LandscapeLeft), c.held_landscape_left);
  // The other orientations keep the build's settings either way.
  EXPECT_FALSE(device_->auto_rotation_allowed(O::Portrait));
  EXPECT_FALSE(device_->auto_rotation_allowed(O::PortraitUpsideDown));
  EXPECT_TRUE(device_->auto_rotation_allowed(O::LandscapeRight));
}

// The limit lies between 1999 and 2000 MB: the first is held, the second is not, on first and
// later runs alike.
INSTANTIATE_TEST_SUITE_P(Devices, MemoryTest,
                         ::testing::Values(MemoryCase{"Mb512", 512, false, true},
                                           MemoryCase{"Mb1999", 1999, false, true},
                                           MemoryCase{"Mb1999LaterRun", 1999, true, true},
                                           MemoryCase{"Mb2000", 2000, false, false},
                                           MemoryCase{"Mb2000LaterRun", 2000, true, false},
                                           MemoryCase{"Mb8192", 8192, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The weapon catalogue failing during the import ---

struct CatalogueFailureCase {
  friend void PrintTo(const CatalogueFailureCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  // Which store operations fail; the counter tells the n-th write of Weapons.xml apart.
  std::function<bool(core::FileOperation, const fs::path&, int& weapon_writes)> fail;
  bool resource_missing;
  const char* logged;
  bool seed_left_on_disk;  // else no Weapons.xml at all
};

class CatalogueFailureTest : public StartupTest, public ::testing::WithParamInterface<CatalogueFailureCase> {};

TEST_P(CatalogueFailureTest, MainMenuStillOpensWithGoldAndSuppliesImported) {
  const CatalogueFailureCase& c = GetParam();
  auto settings = store_settings();
  // Shared, because the function below is copied along with the settings, and all copies have to
  // count in the same place.
  auto weapon_writes = std::make_shared<int>(0);
  settings.fail_operation = [fail = c.fail, weapon_writes](core::FileOperation op, const fs::path& path) {
    // A case without a failure function holds an empty std::function, and calling that would
    // throw, so it is tested first.
    return fail && fail(op, path, *weapon_writes);
  };
  install({}, settings);
  const fs::path empty_resources = data_dir_ / "no-resources";
  if (c.resource_missing) {
    // An empty resource directory in place of the shipped one leaves no catalogue to seed from.
    fs::create_directories(empty_resources);
    engine_->set_resources(engine::TextResources(empty_resources));
  }
  // Bits 1 to 3 make three weapons, enough for the import to need the catalogue.
  set_legacy_record(openssl_record(legacy(250, 3, 2, 0b1110)));

  engine::log::Capture log;
  start_up();
  EXPECT_TRUE(log.contains(c.logged)) << c.logged;
  // Cash of 250 gives 2, the same as in a run without failures, so the catalogue's trouble must
  // not undo or skip this part.
  EXPECT_EQ(keys::kGold.read(*prefs_), 2);
  EXPECT_EQ(keys::kGrenade.read(*prefs_), 3);
  EXPECT_EQ(keys::kInjection.read(*prefs_), 2);
  EXPECT_EQ(keys::kFirstTime1.read(*prefs_), -1) << "so the import never runs again";
  // The store sets its one-shot flag before seeding: later owners seed again from the resource.
  EXPECT_EQ(keys::kFirstXML3.read(*prefs_), 1);
  if (c.seed_left_on_disk) {
    ASSERT_TRUE(fs::exists(weapons_file()));
    // Still equal to the shipped catalogue, so no price or bought mark of the failed save has
    // reached the file.
    EXPECT_EQ(weapons::WeaponAbstract::from_xml(read_file(weapons_file())), resource_catalogue())
        << "the seeded copy stays as it was";
  } else {
    EXPECT_FALSE(fs::exists(weapons_file()));
  }
  // Looks at the top level of the data directory, where Weapons.xml is kept and where a
  // half-finished save would leave its copy.
  for (const auto& entry : fs::directory_iterator(data_dir_))
    EXPECT_NE(entry.path().extension(), ".tmp") << "no temporary copy left: " << entry.path();
  EXPECT_TRUE(reaches_main_menu());
}

bool is_weapons_file(const fs::path& path) { return path.filename() == "Weapons.xml"; }

INSTANTIATE_TEST_SUITE_P(
    Failures, CatalogueFailureTest,
    ::testing::Values(
        CatalogueFailureCase{"EveryWriteFails",
                             [](core::FileOperation op, const fs::path& path, int&) {
                               // Applies to the seeding as well as to the import, so no
                               // Weapons.xml comes into being.
                               return op == core::FileOperation::WriteFile && is_weapons_file(path);
                             },
                             false, "the weapon catalogue could not be saved", false},
        CatalogueFailureCase{"OnlyTheImportSaveFails",
                             [](core::FileOperation op, const fs::path& path, int& writes) {
                               // Counts only replacements of Weapons.xml, because the increment is
                               // reached last in the condition. The first one, the seed, makes the
                               // count 1 and passes; the second, the import's save, makes it 2 and
                               // fails.
                               return op == core::FileOperation::ReplaceFile && is_weapons_file(path) &&
                                      ++writes > 1;
                             },
                             false, "the weapon catalogue could not be saved", true},
        CatalogueFailureCase{"ResourceMissing", {}, true, "the weapon catalogue could not be loaded", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The legacy manager ---

TEST_F(StartupTest, ASecondSaveManagerDestroysItself) {
  set_legacy_record(openssl_record(legacy(250)));
  start_up();
  core::SaveManager* first = core::SaveManager::Instance.get();
  ASSERT_NE(first, nullptr);
  // Cleared after start-up, so that the check at the end concerns the second manager alone.
  prefs_->writes.clear();

  engine_->create_entity("SecondSaveManager").add<core::SaveManager>();
  runner().step();
  EXPECT_EQ(engine_->find("SecondSaveManager"), nullptr);
  EXPECT_EQ(core::SaveManager::Instance.get(), first);
  EXPECT_EQ(first->state, legacy(250));
  EXPECT_TRUE(prefs_->writes.empty()) << "the second one neither loads nor saves";
}

TEST_F(StartupTest, WeaponBitsAreReadAndSetOneAtATime) {
  start_up();
  core::SaveManager& manager = *core::SaveManager::Instance.get();

  // The steps build on each other. After bits 1, 2, 0 and 9 the value is 0x207, and bit 31 adds
  // the sign bit to make 0x80000207. Asking for bit 1 again changes nothing.
  const struct {
    int unlock;        // the bit UnlockWeapon is asked for
    int bits_after;    // weaponUnlocked afterwards
  } steps[] = {
      {1, 0b10}, {2, 0b110}, {1, 0b110}, {0, 0b111}, {9, 0b1000000111},
      {31, static_cast<int>(0x80000207u)},
      {-1, static_cast<int>(0x80000207u)},  // out of range: nothing changes
      {32, static_cast<int>(0x80000207u)},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.unlock);
    manager.UnlockWeapon(step.unlock);
    EXPECT_EQ(manager.state.weaponUnlocked, step.bits_after);
    // Reads all 32 bits after each step, so a wrong bit set elsewhere is found too. The cast to
    // unsigned keeps the sign bit from being spread by the shift.
    for (int bit = 0; bit < 32; ++bit)
      EXPECT_EQ(manager.isWeaponUnlocked(bit), ((static_cast<unsigned>(step.bits_after) >> bit) & 1u) != 0) << bit;
  }
  EXPECT_FALSE(manager.isWeaponUnlocked(-1));
  EXPECT_FALSE(manager.isWeaponUnlocked(32));

  // With bit 31 set the number is negative, so this also checks that a negative value survives the
  // way through XML and cipher.
  manager.Save();
  const auto stored = core::decode_legacy_record(keys::kSave.read(*prefs_));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->weaponUnlocked, static_cast<int>(0x80000207u));
}

TEST_F(StartupTest, ResetSaveDeletesTheRecordAndLoadRecreatesTheDefaults) {
  set_legacy_record(openssl_record(legacy(250)));
  start_up();
  core::SaveManager& manager = *core::SaveManager::Instance.get();

  // Deletes the key from the store; the defaults come back only with the Load() further down,
  // which finds no record and writes a new one.
  manager.ResetSave();
  EXPECT_FALSE(prefs_->has_key("save"));
  EXPECT_EQ(keys::kSave.read(*prefs_), "");

  manager.Load();
  EXPECT_EQ(manager.state, SaveState{});
  const auto stored = core::decode_legacy_record(keys::kSave.read(*prefs_));
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, SaveState{});
}

TEST_F(StartupTest, StartUpWithoutTheLegacyManagerStillOpensTheMenu) {
  // A first scene that lacks the manager: the first-run defaults are written, nothing is imported.
  engine_->add_scene("StartupWithoutManager", [](engine::Engine& e) {
    e.create_entity("Preloader").add<core::Preloader>();
  });
  set_legacy_record(openssl_record(legacy(250, 3)));
  engine::log::Capture log;
  // The same steps as start_up(), written out because that helper opens the scene that contains
  // the manager.
  core::GameServices::of(*engine_);
  engine_->load_scene("StartupWithoutManager");
  runner().step();
  EXPECT_TRUE(log.contains("no legacy saved-state manager"));
  // The record is worth 2 gold and 3 grenades, so 20 and a missing grenade key show that it was
  // not read.
  EXPECT_EQ(keys::kGold.read(*prefs_), 20);
  EXPECT_FALSE(prefs_->has_key("Grenade"));
  EXPECT_TRUE(reaches_main_menu());
}

// --- The splash ---

TEST_F(StartupTest, SpawnSplashCreatesOneSplashAndSaysSoTheSecondTime) {
  start_up();
  engine::log::Capture log;
  core::SplashScript::SpawnSplash(*engine_);
  core::SplashScript::SpawnSplash(*engine_);
  runner().step();

  int splashes = 0;
  // Adds 1 for each entity with this name, since the comparison counts as 0 or 1.
  for (const engine::Entity* object : engine_->entities()) splashes += object->name == "SPLASH";
  EXPECT_EQ(splashes, 1);
  // Compares complete log lines, colour tags included, and counts them: the first call must be
  // silent and the second must speak once.
  EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), "<color=yellow>Splash already created</color>"), 1);
  ASSERT_TRUE(core::SplashScript::instance);
  // No orientation was set here, so this is the film for the default one.
  EXPECT_EQ(core::SplashScript::instance->playing_film(), "Splash_Landscape.mp4");
}

TEST_F(StartupTest, SpawnSplashTwiceWhileASceneIsBuiltStillCreatesOneSplash) {
  // Inside a scene build no on_create() has run yet, so the first splash is not registered when the
  // second call comes.
  engine_->add_scene("SplashTwice", [](engine::Engine& e) {
    core::SplashScript::SpawnSplash(e);
    core::SplashScript::SpawnSplash(e);
  });
  // Started before the scene is loaded, because both calls run, and the second one logs, while the
  // scene is being built.
  engine::log::Capture log;
  engine_->load_scene("SplashTwice");
  runner().step();

  int splashes = 0;
  for (const engine::Entity* object : engine_->entities()) splashes += object->name == "SPLASH";
  EXPECT_EQ(splashes, 1);
  EXPECT_TRUE(log.contains("<color=yellow>Splash already created</color>"));
  EXPECT_TRUE(core::SplashScript::instance);
}

TEST_F(StartupTest, ASecondSplashComponentDestroysItselfAndPortraitPlaysThePortraitFilm) {
  auto& first = engine_->create_entity("SPLASH").add<core::SplashScript>();
  // Set after the component is added and before the first frame runs. The portrait film expected
  // below shows that this is early enough to take effect.
  first.gameOrientation = core::Orientation::Portrait;
  auto& second_object = engine_->create_entity("AnotherSplash");
  second_object.add<core::SplashScript>();
  runner().step();

  EXPECT_EQ(core::SplashScript::instance.get(), &first);
  // Only the extra component goes and its entity stays, unlike a second SaveManager, which takes
  // its entity with it. That is why the reference to the entity can still be used after the frame.
  EXPECT_EQ(second_object.find<core::SplashScript>(), nullptr);
  EXPECT_EQ(first.playing_film(), "Splash_Portrait.mp4");
}

}  // namespace
