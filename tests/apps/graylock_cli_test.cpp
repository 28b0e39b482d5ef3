// The game's command line, run as a real process against a temporary data directory.
#include "core/legacy_cipher.hpp"
#include "core/save_state.hpp"
#include "core/look_settings.hpp"
#include "support/tool_runner.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes exact, so contents can be compared byte for byte. A file that cannot
// be opened gives an empty string, not an error.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Bare names of one folder level, in a sorted set, so two listings compare equal whatever order
// the file system returns them in. A folder that does not exist throws.
std::set<std::string> directory_listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// Googletest builds a new fixture for each test, so no test sees another's saved keys. Within a
// test every graylock() call is a separate process, and the saved state passes from one call to
// the next only through data_dir_. The fixture does not create data_dir_ itself: tests that need
// it there first make it, and the argument tests rely on it being absent.
class GraylockCliTest : public ::testing::Test {
 protected:
  // Runs the game with `--data-dir <data_dir_>` in front of `arguments`.
  test_support::ToolRun graylock(const std::vector<std::string>& arguments) const {
    return test_support::run_graylock(data_dir_, arguments);
  }

  // Reads the store back through the game's own --print-keys, in a process of its own. It returns
  // a value, so it can only use EXPECT, as ASSERT needs a void function; output that is not JSON
  // makes the parse throw, which fails the test.
  json print_keys() const {
    const auto run = graylock({"--print-keys"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // One JSON object on one line.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    return json::parse(run.out);
  }

  // Must stay above root_ and data_dir_: members are initialised in the order they are declared,
  // and both paths are derived from this one.
  test_support::TempFolder folder_{"graylock-cli"};
  fs::path root_ = folder_.path();
  fs::path data_dir_ = root_ / "data";
};

TEST_F(GraylockCliTest, HeadlessFirstRunGoesFromStartupToTheMainMenu) {
  const auto run = graylock({"--headless"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("first run: writing the first-run defaults"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("graylock: scene \"Startup\" at 0.00 s\n"), std::string::npos) << run.out;
  const auto menu = run.out.find("graylock: scene \"MainMenu\" at ");
  ASSERT_NE(menu, std::string::npos) << run.out;
  // The number starts right after the searched prefix, and strtod stops at the first character
  // that cannot belong to it. Text without a number would give 0 and fail the lower bound below.
  const double opened_at = std::strtod(run.out.c_str() + menu + std::string("graylock: scene \"MainMenu\" at ").size(), nullptr);
  // Start-up waits 1.5 s of game time before the menu; the upper bound leaves less than a tenth of
  // a second for the steps around that wait. A menu at 1.52 passes, one at 1.60 fails.
  EXPECT_GE(opened_at, 1.5);
  EXPECT_LT(opened_at, 1.6);
  EXPECT_TRUE(fs::exists(data_dir_ / "prefs.sqlite3"));

  // The second process finds the store the first one left, so it must greet a returning player
  // instead of writing the defaults again.
  const auto again = graylock({"--headless"});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  EXPECT_NE(again.out.find("welcome back"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("graylock: scene \"MainMenu\" at "), std::string::npos) << again.out;
}

TEST_F(GraylockCliTest, PrintKeysShowsEveryFirstRunKeyWithItsTypeAndValue) {
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0);
  json keys = print_keys();

  ASSERT_TRUE(keys.contains("save"));
  EXPECT_EQ(keys["save"]["type"], "string");
  std::string error;
  // The save is stored encoded, so it is decoded and compared as a record rather than as text. A
  // first run has to store exactly a default-constructed SaveState. The key is then erased so that
  // the table below can account for all the others.
  const auto record = core::decode_legacy_record(keys["save"]["value"].get<std::string>(), {}, &error);
  ASSERT_TRUE(record) << error;
  EXPECT_EQ(*record, core::SaveState{});
  keys.erase("save");

  // Taken from the game's own constant, because two rows depend on it: the plain sensitivity, and
  // the aiming one at half of it less one. A default of 4, for example, would make the aiming row
  // 1.
  const float look = kit::kDefaultLookSensitivity;
  // One row for each key left after the save is removed. The double column serves both types,
  // since it holds every 32-bit integer exactly; the loop casts it back for the int rows.
  const struct {
    const char* key;
    const char* type;
    double value;
  } expected[] = {
      {"FirstTime_1", "int", -1}, {"gold", "int", 20}, {"QualitySetting", "int", 1}, {"FireMode", "int", 1},
      {"Level", "int", 1}, {"currentLevel", "int", 1}, {"nextLevel", "int", 1}, {"XP", "int", 2},
      {"MouseSensitivity", "float", 0.6}, {"Sound", "float", 0.4}, {"Music", "float", 0.4},
      {"QuickPlay", "int", 0}, {"MultiCount", "int", 1}, {"vosk.settings.sensitivity", "float", look},
      {"vosk.settings.sensitivity.aim", "float", look * 0.5 - 1.0}, {"OnceMulti", "int", 1},
      {"WeaponPopCount", "int", 0},
  };
  // The loop only looks up keys it knows, so this count is what catches an extra one. With 17
  // rows, an 18th key in the store fails here. A key added to the first-run defaults needs a row
  // in the table.
  EXPECT_EQ(keys.size(), std::size(expected)) << keys.dump(1);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.key);
    ASSERT_TRUE(keys.contains(e.key));
    const json& item = keys[e.key];
    EXPECT_EQ(item.size(), 2u) << item.dump();
    EXPECT_EQ(item["type"], e.type);
    if (std::string(e.type) == "int") {
      // Checked before get, because the JSON library would quietly convert a float to an integer:
      // a gold printed as 20.0 would otherwise pass as 20.
      ASSERT_TRUE(item["value"].is_number_integer()) << item.dump();
      EXPECT_EQ(item["value"].get<long long>(), static_cast<long long>(e.value));
    } else {
      // Floats print as their shortest text: 0.6, not 0.6000000238418579.
      EXPECT_EQ(item["value"].get<double>(), e.value) << item.dump();
    }
  }
}

// Printing must not run start-up: if it did, the first-run defaults would appear here instead of
// an empty object.
TEST_F(GraylockCliTest, PrintKeysOnAFreshDirectoryIsAnEmptyObject) {
  const auto run = graylock({"--print-keys"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(json::parse(run.out), json::object());
}

// The cases run in order on one store, so a later case can overwrite what an earlier one wrote, as
// the gold and Name rows do.
TEST_F(GraylockCliTest, SetKeyWritesOneKeyThatTheNextProcessReads) {
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0);
  // The rows include the lowest 32-bit integer, an empty string, a value that looks like a flag
  // and must be stored as plain text, and a key with a space. The last two show that the game's
  // key is matched exactly: levelUnlocked-3 belongs to the game and is an int, while
  // levelUnlocked-03 is just another name and may hold a string.
  const struct {
    const char* key;
    const char* type;
    const char* text;
    json value;
  } cases[] = {
      {"gold", "int", "500", 500},
      {"gold", "int", "-2147483648", -2147483648LL},
      {"Name", "string", "A B", "A B"},
      {"Name", "string", "", ""},
      {"Name", "string", "--headless", "--headless"},
      {"Music", "float", "0.25", 0.25},
      {"Sound", "float", "1e-3", 0.001},
      {"a new key", "int", "7", 7},
      {"levelUnlocked-3", "int", "1", 1},
      {"levelUnlocked-03", "string", "not the game's key", "not the game's key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.type + " '" + c.text + "'");
    // Taken afresh in each round, since the previous case has already changed the store.
    const json before = print_keys();
    const auto run = graylock({"--set-key", c.key, c.type, c.text});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    json after = print_keys();
    // Indexing a missing key yields null, so a key that was not written fails this comparison
    // instead of crashing the test.
    EXPECT_EQ(after[c.key], (json{{"type", c.type}, {"value", c.value}}));
    after.erase(c.key);
    // The written key is dropped from both sides and the rest must match. Erasing a key that did
    // not exist before, such as "a new key", does nothing, so new and overwritten keys take the
    // same path.
    json others = before;
    others.erase(c.key);
    EXPECT_EQ(after, others) << "no other key changes";
  }
}

TEST_F(GraylockCliTest, SavedKeysOutliveTheProcessAndALaterRunKeepsThem) {
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0);
  ASSERT_EQ(graylock({"--set-key", "gold", "int", "999"}).exit_code, 0);
  // Set to 0, which differs from its first-run value of 1, so that the check for 1 further down
  // proves the later run wrote it.
  ASSERT_EQ(graylock({"--set-key", "OnceMulti", "int", "0"}).exit_code, 0);
  const json before = print_keys();

  const auto run = graylock({"--headless"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("welcome back"), std::string::npos);
  json after = print_keys();
  // Still 999: a later run must not put the default of 20 back.
  EXPECT_EQ(after["gold"]["value"], 999);
  EXPECT_EQ(after["OnceMulti"]["value"], 1);
  EXPECT_EQ(after["onceShow"], (json{{"type", "int"}, {"value", 1}}));
  // A later run changes only its own three keys.
  for (const char* key : {"OnceMulti", "WeaponPopCount", "onceShow"}) after.erase(key);
  // The first run does not write onceShow, so it is missing from this snapshot; erasing it here is
  // harmless and keeps both sides alike.
  json others = before;
  for (const char* key : {"OnceMulti", "WeaponPopCount", "onceShow"}) others.erase(key);
  EXPECT_EQ(after, others);
}

// Half a second is well inside the 1.5 s wait, so the run has to end with Startup as the only
// scene reported.
TEST_F(GraylockCliTest, SecondsStopsTheRunWhileStartUpIsStillWaiting) {
  const auto run = graylock({"--headless", "--seconds", "0.5"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("graylock: scene \"Startup\" at 0.00 s"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("MainMenu"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0.50 s of game time"), std::string::npos) << run.out;
  // Start-up ran all the same: the defaults are in place.
  EXPECT_EQ(print_keys()["gold"]["value"], 20);
}

// PrintTo lets googletest show a failing case by its name instead of its raw bytes. The message is
// a fragment looked for in the error output, not the whole line.
struct ArgumentErrorCase {
  friend void PrintTo(const ArgumentErrorCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};

class GraylockArgumentErrorTest : public GraylockCliTest, public ::testing::WithParamInterface<ArgumentErrorCase> {};

// The helper puts its own --data-dir in front, so the rows that test --data-dir pass the flag a
// second time. Whichever argument is wrong, the fixture's folder must not come into being.
TEST_P(GraylockArgumentErrorTest, ExitsWithStatus2AndSaysWhy) {
  const ArgumentErrorCase& c = GetParam();
  const auto run = graylock(c.arguments);
  EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // This is what forces long input to be shortened in the message: echoing the 100000-character
  // path or the 5000-character scene name in full would break the limit.
  EXPECT_LT(run.err.size(), 200u) << "one short line, whatever was typed";
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(fs::exists(data_dir_)) << "arguments are checked before anything is touched";
}

// Several rows sit just past a limit: 2147483648 is one more than the largest 32-bit integer, and
// 1e39 is a finite double but exceeds the largest float, about 3.4e38. A path can fail as a whole
// or through one over-long name inside it, with a different message for each. The names given by
// the lambda become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, GraylockArgumentErrorTest,
    ::testing::Values(
        ArgumentErrorCase{"UnknownFlag", {"--bogus"}, "unknown argument '--bogus'"},
        ArgumentErrorCase{"StrayWord", {"headless"}, "unknown argument 'headless'"},
        ArgumentErrorCase{"SeedNotANumber", {"--seed", "abc"}, "--seed needs a whole number"},
        ArgumentErrorCase{"SeedNegative", {"--seed", "-1"}, "--seed needs a whole number"},
        ArgumentErrorCase{"SeedMissing", {"--seed"}, "--seed needs a whole number"},
        ArgumentErrorCase{"SecondsNegative", {"--seconds", "-1"}, "--seconds needs a number"},
        ArgumentErrorCase{"SecondsNotANumber", {"--seconds", "soon"}, "--seconds needs a number"},
        ArgumentErrorCase{"SecondsWithUnit", {"--seconds", "2s"}, "--seconds needs a number"},
        ArgumentErrorCase{"SecondsInfinite", {"--seconds", "inf"}, "--seconds needs a number"},
        ArgumentErrorCase{"SecondsNan", {"--seconds", "nan"}, "--seconds needs a number"},
        ArgumentErrorCase{"SecondsMissing", {"--headless", "--seconds"}, "--seconds needs a number"},
        ArgumentErrorCase{"DataDirMissing", {"--data-dir"}, "--data-dir needs a folder"},
        ArgumentErrorCase{"DataDirEmpty", {"--data-dir", ""}, "--data-dir needs a folder"},
        ArgumentErrorCase{"SettingsMissing", {"--settings"}, "--settings needs a file"},
        ArgumentErrorCase{"SetKeyBadType", {"--set-key", "gold", "long", "5"}, "TYPE must be int, float or string"},
        ArgumentErrorCase{"SetKeyIntNotANumber", {"--set-key", "gold", "int", "five"}, "is not a 32-bit whole number"},
        ArgumentErrorCase{"SetKeyIntFraction", {"--set-key", "gold", "int", "5.5"}, "is not a 32-bit whole number"},
        ArgumentErrorCase{"SetKeyIntTooLarge", {"--set-key", "gold", "int", "2147483648"},
                          "is not a 32-bit whole number"},
        ArgumentErrorCase{"SetKeyIntEmpty", {"--set-key", "gold", "int", ""}, "is not a 32-bit whole number"},
        ArgumentErrorCase{"SetKeyFloatNotANumber", {"--set-key", "Music", "float", "loud"}, "is not a number"},
        ArgumentErrorCase{"SetKeyFloatInfinite", {"--set-key", "Music", "float", "inf"}, "is not a number"},
        ArgumentErrorCase{"SetKeyFloatOutOfRange", {"--set-key", "Music", "float", "1e39"}, "is not a number"},
        ArgumentErrorCase{"SetKeyEmptyKey", {"--set-key", "", "int", "5"}, "a key that is not empty"},
        ArgumentErrorCase{"SetKeyValueMissing", {"--set-key", "gold", "int"}, "--set-key needs KEY TYPE VALUE"},
        ArgumentErrorCase{"SetKeyAllMissing", {"--set-key"}, "--set-key needs KEY TYPE VALUE"},
        ArgumentErrorCase{"PrintAndSetTogether", {"--print-keys", "--set-key", "gold", "int", "5"},
                          "cannot be combined"},
        // A key of the game written with another type would read as its default from then on.
        ArgumentErrorCase{"SetKeyIntKeyAsFloat", {"--set-key", "gold", "float", "1.5"},
                          "the key \"gold\" has the type int, not float"},
        ArgumentErrorCase{"SetKeyFloatKeyAsInt", {"--set-key", "Music", "int", "1"},
                          "the key \"Music\" has the type float, not int"},
        ArgumentErrorCase{"SetKeyStringKeyAsInt", {"--set-key", "Name", "int", "7"},
                          "the key \"Name\" has the type string, not int"},
        ArgumentErrorCase{"SetKeyComputedKeyAsString", {"--set-key", "levelUnlocked-3", "string", "yes"},
                          "the key \"levelUnlocked-3\" has the type int, not string"},
        ArgumentErrorCase{"DataDirTooLong", {"--data-dir", std::string(100000, 'd')},
                          "--data-dir: the path is too long (100000 characters"},
        ArgumentErrorCase{"SettingsTooLong", {"--settings", std::string(100000, 's')},
                          "--settings: the path is too long (100000 characters"},
        ArgumentErrorCase{"DataDirNameTooLong", {"--data-dir", "/tmp/" + std::string(300, 'n') + "/data"},
                          "--data-dir: a name in the path is too long (300 characters"},
        ArgumentErrorCase{"LongUnknownArgument", {std::string(5000, 'x')}, "unknown argument 'xxxx"},
        // A scene name not in the build list says which names are.
        ArgumentErrorCase{"SceneUnknown", {"--scene", "Nowhere"},
                          "--scene: no scene 'Nowhere' (scenes: Startup, MainMenu, \"GamePlay 1\""},
        ArgumentErrorCase{"SceneWrongCase", {"--scene", "mainmenu"}, "no scene 'mainmenu' (scenes: "},
        ArgumentErrorCase{"SceneWithoutItsNumber", {"--scene", "GamePlay"}, "no scene 'GamePlay' (scenes: "},
        ArgumentErrorCase{"SceneMissing", {"--scene"}, "--scene needs the name of a scene (Startup, MainMenu"},
        ArgumentErrorCase{"SceneEmpty", {"--scene", ""}, "--scene needs the name of a scene"},
        ArgumentErrorCase{"SceneLong", {"--scene", std::string(5000, 'q')}, "(5000 characters)' (scenes: "},
        ArgumentErrorCase{"SceneWithAutoplay", {"--scene", "MainMenu", "--autoplay"}, "--scene chooses where the game starts"},
        ArgumentErrorCase{"SceneWithPrintKeys", {"--print-keys", "--scene", "MainMenu"},
                          "--scene chooses where the game starts"}),
    [](const auto& info) { return std::string(info.param.name); });

// Scene and opened differ only when the argument is Startup, whose normal flow goes on to the main
// menu.
struct SceneAtStartCase {
  friend void PrintTo(const SceneAtStartCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* scene;   ///< the --scene argument
  const char* opened;  ///< the scene the run reaches after start-up
  int gold;            ///< the saved gold afterwards
};

class GraylockSceneAtStartTest : public GraylockCliTest, public ::testing::WithParamInterface<SceneAtStartCase> {};

// The named scene opens straight after start-up's own work, without the main menu's wait, and
// start-up still writes the first-run defaults the scene reads.
TEST_P(GraylockSceneAtStartTest, OpensTheNamedSceneAfterStartUp) {
  const SceneAtStartCase& c = GetParam();
  // Two seconds is enough for the slowest row: from Startup the menu opens only after the 1.5 s
  // wait, while the other scenes open almost at once.
  const auto run = graylock({"--headless", "--scene", c.scene, "--seconds", "2"});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("first run: writing the first-run defaults"), std::string::npos) << run.out;
  // Both searches must land on the same position, so the first scene reported is Startup at 0.00
  // s, whichever scene was asked for. Two failed searches would also compare equal, but the ASSERT
  // below requires a scene line to exist.
  EXPECT_EQ(run.out.find("graylock: scene \"Startup\" at 0.00 s\n"), run.out.find("graylock: scene ")) << run.out;
  const std::string opened = std::string("graylock: scene \"") + c.opened + "\" at ";
  const auto at = run.out.find(opened);
  ASSERT_NE(at, std::string::npos) << run.out;
  const double opened_at = std::strtod(run.out.c_str() + at + opened.size(), nullptr);
  // Only the Startup row goes through the wait. A scene named directly has to open within 0.2 s,
  // which it could not do if it still passed through that wait.
  if (std::string(c.scene) == "Startup") {
    EXPECT_GE(opened_at, 1.5) << "the shipped flow keeps its wait";
  } else {
    EXPECT_LT(opened_at, 0.2) << run.out;
  }
  // Reaching the right scene is not enough: a run that went through the menu on its way would
  // print a menu line and fail here.
  if (std::string(c.opened) != "MainMenu") {
    EXPECT_EQ(run.out.find("graylock: scene \"MainMenu\""), std::string::npos) << "the menu was never opened";
  }
  // Read by a new process once the run has ended, so this is the gold that was really saved, not a
  // value held in memory.
  EXPECT_EQ(print_keys()["gold"]["value"], c.gold);
}

// The mission row has a name of its own because "GamePlay 1" contains a space, which a googletest
// name may not.
INSTANTIATE_TEST_SUITE_P(Scenes, GraylockSceneAtStartTest,
                         ::testing::Values(SceneAtStartCase{"Startup", "Startup", "MainMenu", 20},
                                           SceneAtStartCase{"MainMenu", "MainMenu", "MainMenu", 20},
                                           SceneAtStartCase{"Mission", "GamePlay 1", "GamePlay 1", 20},
                                           // The developer's menu fills the purse for trying things.
                                           SceneAtStartCase{"Workbench", "Workbench", "Workbench", 200000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The workbench overwrites gold, supplies and settings: the game refuses to open it on the
// default data folder, where a player's progress is.
TEST_F(GraylockCliTest, TheWorkbenchNeedsItsOwnDataFolder) {
  // Started directly and not through graylock(), because that helper adds a --data-dir and the
  // refusal is about running without one.
  const auto run = test_support::run_tool({GRAYLOCK_BINARY, "--headless", "--scene", "Workbench"});
  EXPECT_EQ(run.exit_code, 2) << run.out << run.err;
  EXPECT_NE(run.err.find("--scene Workbench overwrites the saved gold, supplies and settings, so it needs its own --data-dir"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

// The fault is in what was typed, so the status is 2, as for the other argument errors, and it
// must be found before any scene opens.
TEST_F(GraylockCliTest, AMissingSettingsFileIsAnArgumentError) {
  const auto run = graylock({"--headless", "--settings", (root_ / "absent.json").string()});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("absent.json does not exist"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("scene"), std::string::npos) << "the game did not start";
}

// The arguments are well formed here and the folder itself is the problem, so the status is 1 and
// not 2. The file in the way must keep its contents.
TEST_F(GraylockCliTest, ADataDirectoryThatIsAFileIsRefusedAndKept) {
  fs::create_directories(root_);
  {
    // The inner scope closes the stream, so the bytes are written out before the game starts and
    // looks at the path.
    std::ofstream out(data_dir_, std::ios::binary);
    out << "not a folder";
  }
  const auto run = graylock({"--headless"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("cannot be created"), std::string::npos) << run.err;
  EXPECT_EQ(read_file(data_dir_), "not a folder");
}

struct DamagedStoreCase {
  friend void PrintTo(const DamagedStoreCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  std::vector<std::string> arguments;
};

class GraylockDamagedStoreTest : public GraylockCliTest, public ::testing::WithParamInterface<DamagedStoreCase> {};

// The refusal must leave no trace: the store keeps its bytes, and no repaired, journal or backup
// file appears next to it.
TEST_P(GraylockDamagedStoreTest, RefusesAStoreItCannotReadAndLeavesItAsItWas) {
  fs::create_directories(data_dir_);
  const fs::path store = data_dir_ / "prefs.sqlite3";
  std::string garbage;
  // A fixed pattern, so each run tests the same bytes: the first three are 13, 151 and 38. An
  // SQLite file starts with the text "SQLite format 3", so this cannot be taken for one. The
  // largest product, 4095 * 7919, still fits an int.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
  {
    std::ofstream out(store, std::ios::binary);
    out << garbage;
  }
  // Taken after the store is written and before the game runs, so it holds that one name and any
  // file added later shows up as a difference.
  const auto listing = directory_listing(data_dir_);

  const auto run = graylock(GetParam().arguments);
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.exit_code, -1) << "exited normally, no crash";
  EXPECT_NE(run.err.find("prefs.sqlite3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("not a saved-key store"), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("scene"), std::string::npos) << "the game did not start on a store it cannot read";
  EXPECT_EQ(read_file(store), garbage) << "byte for byte unchanged";
  EXPECT_EQ(directory_listing(data_dir_), listing) << "nothing written beside it";
}

// Covers starting the game, reading the keys and writing one, since each of them opens the store
// and must refuse it in the same way.
INSTANTIATE_TEST_SUITE_P(Commands, GraylockDamagedStoreTest,
                         ::testing::Values(DamagedStoreCase{"Headless", {"--headless"}},
                                           DamagedStoreCase{"PrintKeys", {"--print-keys"}},
                                           DamagedStoreCase{"SetKey", {"--set-key", "gold", "int", "5"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Gold tells the stages apart: 20 from the first run, 999 when the second start takes its copy,
// then 1000 written after that copy. Getting 999 back shows the restore came from the start's
// copy, and that --set-key does not refresh it.
TEST_F(GraylockCliTest, AnEmptiedStoreIsRestoredFromTheCopyTakenAtTheLastStart) {
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0);
  ASSERT_EQ(graylock({"--set-key", "gold", "int", "999"}).exit_code, 0);
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0) << "this start's copy holds the 999 gold";
  ASSERT_EQ(graylock({"--set-key", "gold", "int", "1000"}).exit_code, 0);
  const fs::path store = data_dir_ / "prefs.sqlite3";
  ASSERT_TRUE(fs::exists(data_dir_ / "prefs.sqlite3.bak"));
  // Opening with trunc cuts the file to zero bytes and close releases it at once. The file still
  // exists, so this is an emptied store and not a missing one.
  std::ofstream(store, std::ios::trunc).close();

  const auto run = graylock({"--headless"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.err.find("the file is empty; restored from its copy"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("welcome back"), std::string::npos) << "not a first run over the player's progress";
  // A value of 20 would mean the defaults were written over the progress, and 1000 would mean the
  // copy was newer than the last start.
  EXPECT_EQ(print_keys()["gold"]["value"], 999);
  int kept = 0;
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix. Each match adds 1, and the rest of the name is left open.
  for (const auto& name : directory_listing(data_dir_)) kept += name.rfind("prefs.sqlite3.damaged-", 0) == 0;
  EXPECT_EQ(kept, 1) << "the emptied file is kept aside";
}

}  // namespace
