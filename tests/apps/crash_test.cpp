// The game killed with SIGKILL at random moments, as a real process: first starts, first starts
// that import an old player's record, --set-key runs and autoplayed missions. After every kill the
// next start succeeds, every key holds its old or its new value with its own type, the first-run
// defaults and the import are complete and granted once, both documents are valid and no progress
// went backwards.
//
// GRAYLOCK_CRASH_KILLS sets the kills per kind (50 by default; 1000 for a long run) and
// GRAYLOCK_CRASH_SEED the seed of the kill moments (printed when a check fails). The mission kind
// takes about two minutes under the sanitizers: each kill costs part of a real mission.
#include "campaign/missions_abstract.hpp"
#include "core/data_file_store.hpp"
#include "core/legacy_cipher.hpp"
#include "core/save_state.hpp"
#include "core/saved_keys.hpp"
#include "core/look_settings.hpp"
#include "support/tool_runner.hpp"
#include "core/weapon_abstract.hpp"
#include "core/weapon_catalogue.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

int env_number(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  const int value = std::atoi(text);
  return value > 0 ? value : fallback;
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts the game with `arguments`, its output thrown away, and kills it `delay` later. True when
// the kill landed (the game was still running), false when it had already exited by itself.
bool run_and_kill(const fs::path& data_dir, const std::vector<std::string>& arguments, Clock::duration delay,
                  Clock::duration* ran_for = nullptr) {
  std::vector<std::string> command = {GRAYLOCK_BINARY, "--data-dir", data_dir.string()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const auto started = Clock::now();
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return false;
  }
  int status = 0;
  const auto deadline = started + delay;
  // Poll rather than sleep, so a child that ends early is seen at once.
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (ran_for) *ran_for = Clock::now() - started;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  if (ran_for) *ran_for = Clock::now() - started;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// What a check needs to know about a data folder after a kill.
struct State {
  json keys;
  std::optional<weapons::WeaponAbstract> weapons;
  std::optional<campaign::MissionsAbstract> missions;
};

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kills_ = env_number("GRAYLOCK_CRASH_KILLS", 50);
    seed_ = static_cast<unsigned>(env_number("GRAYLOCK_CRASH_SEED", 20250101));
    random_.seed(seed_);
  }

  test_support::ToolRun graylock(const std::vector<std::string>& arguments) const {
    return test_support::run_graylock(data_dir_, arguments);
  }

  // A moment in [0, typical]: from before the first file is opened to the last write of the run.
  Clock::duration moment(Clock::duration typical) {
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(typical).count();
    return std::chrono::microseconds(std::uniform_int_distribution<long long>(0, std::max<long long>(span, 1))(random_));
  }

  // The next start: it must reach the main menu, after which the keys and documents are read.
  State next_start() {
    const auto start = graylock({"--headless"});
    EXPECT_EQ(start.exit_code, 0) << start.err;
    const auto printed = graylock({"--print-keys"});
    EXPECT_EQ(printed.exit_code, 0) << printed.err;
    State state;
    state.keys = json::parse(printed.out, nullptr, false);
    EXPECT_FALSE(state.keys.is_discarded()) << printed.out;
    // Both documents are valid whenever they exist: a load would take them as they are.
    const fs::path weapons_file = data_dir_ / "Weapons.xml";
    if (fs::exists(weapons_file)) {
      EXPECT_NO_THROW(state.weapons = core::read_checked_document<weapons::WeaponAbstract>(read_file(weapons_file),
                                                                                           "Weapons.xml"));
    }
    const fs::path missions_file = data_dir_ / "Missions.xml";
    if (fs::exists(missions_file)) {
      EXPECT_NO_THROW(state.missions = core::read_checked_document<campaign::MissionsAbstract>(
                          read_file(missions_file), "Missions.xml"));
    }
    // Every key the game knows keeps the type it is registered with.
    for (const auto& known : core::keys::all_keys()) {
      const std::string name(known.name);
      if (!state.keys.contains(name)) continue;
      const char* type = known.type == engine::PrefType::Int     ? "int"
                         : known.type == engine::PrefType::Float ? "float"
                                                                 : "string";
      EXPECT_EQ(state.keys[name]["type"], type) << name;
    }
    return state;
  }

  static void expect_first_run_defaults(const json& keys) {
    const float look = kit::kDefaultLookSensitivity;
    const struct {
      const char* key;
      double value;
    } defaults[] = {{"FirstTime_1", -1}, {"QualitySetting", 1}, {"FireMode", 1}, {"Level", 1},
                    {"currentLevel", 1}, {"nextLevel", 1}, {"XP", 2}, {"MouseSensitivity", 0.6},
                    {"Sound", 0.4}, {"Music", 0.4}, {"QuickPlay", 0}, {"MultiCount", 1},
                    {"vosk.settings.sensitivity", look}, {"vosk.settings.sensitivity.aim", look * 0.5 - 1.0}};
    for (const auto& d : defaults) {
      ASSERT_TRUE(keys.contains(d.key)) << d.key << " is missing: " << keys.dump();
      EXPECT_EQ(keys[d.key]["value"].get<double>(), d.value) << d.key;
    }
  }

  // Runs `attempt` until `kills_` of its children were killed; each attempt gets a fresh moment.
  void until_enough_kills(const std::function<bool()>& attempt) {
    int killed = 0;
    for (int tries = 0; killed < kills_ && tries < 4 * kills_ && !HasFatalFailure(); ++tries) {
      if (attempt()) ++killed;
    }
    EXPECT_EQ(killed, kills_) << "the kills mostly landed while the game ran";
  }

  test_support::TempFolder folder_{"graylock-crash"};
  fs::path data_dir_ = folder_.path() / "data";
  int kills_ = 50;
  unsigned seed_ = 0;
  std::mt19937_64 random_;
};

TEST_F(CrashTest, AKilledFirstStartIsAFirstStartAgain) {
  SCOPED_TRACE("GRAYLOCK_CRASH_SEED=" + std::to_string(seed_));
  Clock::duration typical{};
  run_and_kill(data_dir_, {"--headless"}, std::chrono::seconds(60), &typical);
  until_enough_kills([&]() -> bool {
    fs::remove_all(data_dir_);
    const bool killed = run_and_kill(data_dir_, {"--headless"}, moment(typical));
    const State state = next_start();
    expect_first_run_defaults(state.keys);
    EXPECT_EQ(state.keys["gold"]["value"], 20);
    EXPECT_FALSE(state.keys.contains("Grenade"));
    return killed;
  });
}

TEST_F(CrashTest, AKilledImportRunsAgainAndNeverGrantsTwice) {
  SCOPED_TRACE("GRAYLOCK_CRASH_SEED=" + std::to_string(seed_));
  core::SaveState old_player;
  old_player.loadFirstTime = 1;
  old_player.cash = 4321;
  old_player.grenade = 3;
  old_player.medicKit = 2;
  old_player.weaponUnlocked = 0b1111110;  // six weapons: the first six rows of grants
  const std::string record = core::encode_legacy_record(old_player);
  auto prepare = [&] {
    fs::remove_all(data_dir_);
    ASSERT_EQ(graylock({"--set-key", "save", "string", record}).exit_code, 0);
  };
  prepare();
  Clock::duration typical{};
  run_and_kill(data_dir_, {"--headless"}, std::chrono::seconds(60), &typical);
  until_enough_kills([&]() -> bool {
    prepare();
    const bool killed = run_and_kill(data_dir_, {"--headless"}, moment(typical));
    const State state = next_start();
    expect_first_run_defaults(state.keys);
    EXPECT_EQ(state.keys["gold"]["value"], 43) << "4321 cash is 43 gold, once";
    EXPECT_EQ(state.keys["Grenade"]["value"], 3);
    EXPECT_EQ(state.keys["Injection"]["value"], 2);
    EXPECT_EQ(state.keys["save"]["value"], record) << "the record itself is never changed";
    if (!state.weapons) {
      ADD_FAILURE() << "the imported weapons are missing";
      return killed;
    }
    using weapons::WeaponKind;
    for (weapons::WeaponRef granted : {weapons::WeaponRef{WeaponKind::Rifle, 0}, {WeaponKind::ShotGun, 1},
                                       {WeaponKind::Rifle, 1}, {WeaponKind::Pistol, 1}, {WeaponKind::Mini, 1},
                                       {WeaponKind::Sniper, 0}}) {
      const weapons::Weapons* w = weapons::find_record(state.weapons->weapons, granted);
      EXPECT_TRUE(w && w->buy && w->price == 0) << "record " << granted.index << " of group " << int(granted.kind);
    }
    EXPECT_TRUE(weapons::find_record(state.weapons->weapons, {WeaponKind::ShotGun, 1})->equiped);
    EXPECT_FALSE(weapons::find_record(state.weapons->weapons, {WeaponKind::Sniper, 1})->buy);
    return killed;
  });
}

TEST_F(CrashTest, AKilledSetKeyLeavesTheOldOrTheNewValue) {
  SCOPED_TRACE("GRAYLOCK_CRASH_SEED=" + std::to_string(seed_));
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0);
  int stored = 20;
  Clock::duration typical{};
  run_and_kill(data_dir_, {"--set-key", "gold", "int", "20"}, std::chrono::seconds(60), &typical);
  int value = 1000;
  until_enough_kills([&]() -> bool {
    ++value;
    const bool killed = run_and_kill(data_dir_, {"--set-key", "gold", "int", std::to_string(value)}, moment(typical));
    const State state = next_start();
    const int gold = state.keys["gold"]["value"].get<int>();
    EXPECT_TRUE(gold == stored || gold == value) << gold << " is neither " << stored << " nor " << value;
    stored = gold;
    expect_first_run_defaults(state.keys);
    return killed;
  });
}

TEST_F(CrashTest, AKilledMissionNeverLosesWhatWasEarnedBefore) {
  SCOPED_TRACE("GRAYLOCK_CRASH_SEED=" + std::to_string(seed_));
  ASSERT_EQ(graylock({"--headless"}).exit_code, 0);
  const std::vector<std::string> mission = {"--headless", "--autoplay", "--level", "0", "--seed", "5"};
  Clock::duration typical{};
  run_and_kill(data_dir_, mission, std::chrono::seconds(300), &typical);
  State before = next_start();
  ASSERT_EQ(before.keys["nextLevel"]["value"], 2) << "the uncut mission was won: " << before.keys.dump();
  until_enough_kills([&]() -> bool {
    const bool killed = run_and_kill(data_dir_, mission, moment(typical));
    State after = next_start();
    EXPECT_EQ(after.keys["FirstTime_1"]["value"], -1);
    // Keys only come and change; none the game wrote goes missing (but the moments of a countdown,
    // deleted when it runs out), none moves back.
    for (const auto& [key, item] : before.keys.items()) {
      if (key == "LastTime" || key == "NextTime" || key == "WeaponLastTime" || key == "WeaponNextTime") continue;
      EXPECT_TRUE(after.keys.contains(key)) << key << " went missing";
    }
    for (const char* progress : {"Experience", "nextLevel", "levelUnlocked-1", "LastLevel"}) {
      if (!before.keys.contains(progress)) continue;
      EXPECT_GE(after.keys[progress]["value"].get<long long>(), before.keys[progress]["value"].get<long long>())
          << progress << " went backwards";
    }
    if (before.missions && !after.missions) ADD_FAILURE() << "Missions.xml went missing";
    if (before.missions && after.missions) {
      for (std::size_t i = 0; i < before.missions->mission.size(); ++i) {
        if (before.missions->mission[i].star1 == 1) {
          EXPECT_EQ(after.missions->mission[i].star1, 1) << "a star went out";
        }
      }
    }
    before = std::move(after);
    return killed;
  });
}

}  // namespace
