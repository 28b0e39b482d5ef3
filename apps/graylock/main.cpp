// graylock: the game. Headless until the desktop client lands; see --help.
#include "command_line.hpp"
#include "core/game_services.hpp"
#include "core/legacy_cipher.hpp"
#include "core/link_settings.hpp"
#include "core/settings_file.hpp"
#include "core/saved_keys.hpp"
#include "engine/desktop_device.hpp"
#include "engine/engine.hpp"
#include "engine/wall_clock.hpp"
#include "engine/file_analytics.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/net/network.hpp"
#include "engine/net/online_network.hpp"
#include "engine/platform.hpp"
#include "engine/prefs.hpp"
#include "autoplay/autoplay_road.hpp"
#include "autoplay/human/human_player.hpp"
#include "autoplay/human/human_road.hpp"
#include "autoplay/script/script_player.hpp"
#include "scenes/arena_match_run.hpp"
#include "scenes/arena_online_run.hpp"
#include "scenes/scene_list.hpp"

#ifdef GRAYLOCK_HAS_CLIENT
#include "platform_sdl/client.hpp"
#include "platform_sdl/key_bindings.hpp"
#include "platform_sdl/mapper_hand.hpp"
#include "platform_sdl/sdl_push_hand.hpp"
#endif

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using graylock_app::ArgumentError;
using graylock_app::kArgumentError;
using graylock_app::Options;
using graylock_app::SetKey;

constexpr int kRunError = 1;
// Seconds of play before an autoplayed benchmark counts frames: the soldiers are on their way by then.
constexpr double kBenchPlaySeconds = 4.0;
constexpr const char* kPrefsFileName = "prefs.sqlite3";
constexpr const char* kPrefsBackupFileName = "prefs.sqlite3.bak";
constexpr const char* kSettingsFileName = "settings.json";

// The double whose shortest text is the float's own shortest text (0.6f prints as 0.6).
double shortest_double(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  double out = value;
  std::from_chars(text, end, out);
  return out;
}

nlohmann::json keys_as_json(const engine::Prefs& prefs) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& entry : prefs.entries()) {
    nlohmann::json item;
    switch (entry.type) {
      case engine::PrefType::Int: item = {{"type", "int"}, {"value", entry.int_value}}; break;
      case engine::PrefType::Float: item = {{"type", "float"}, {"value", shortest_double(entry.float_value)}}; break;
      case engine::PrefType::String: item = {{"type", "string"}, {"value", entry.string_value}}; break;
    }
    out[entry.key] = std::move(item);
  }
  return out;
}

void write_key(engine::Prefs& prefs, const SetKey& set) {
  if (set.type == "int") prefs.set_int(set.key, set.int_value);
  else if (set.type == "float") prefs.set_float(set.key, set.float_value);
  else prefs.set_string(set.key, set.value);
}

// Runs the game headless: start-up, then whatever the scenes do, printing each scene change.
int run_headless(engine::Engine& engine, const Options& options) {
  engine::HeadlessRunner runner(engine, options.seed);
  std::string scene = engine.active_scene().name();
  std::printf("graylock: scene \"%s\" at 0.00 s\n", scene.c_str());
  auto note_scene_change = [&] {
    if (engine.active_scene().name() == scene) return false;
    scene = engine.active_scene().name();
    std::printf("graylock: scene \"%s\" at %.2f s\n", scene.c_str(), engine.clock().game_seconds());
    return true;
  };
  if (options.seconds) {
    const double end = *options.seconds;
    while (engine.clock().game_seconds() + 1e-9 < end) {
      runner.step();
      note_scene_change();
    }
  } else {
    // Without --seconds, a headless run shows start-up through to the main menu (or the --scene).
    constexpr long long kMaxFrames = 60 * 60;
    const std::string target = options.scene && *options.scene != scenes::kStartup ? *options.scene : scenes::kMainMenu;
    if (!runner.run_until([&] { return note_scene_change() && scene == target; }, kMaxFrames)) {
      std::fprintf(stderr, "graylock: start-up did not reach the scene \"%s\" within %lld frames\n", target.c_str(),
                   kMaxFrames);
      return kRunError;
    }
  }
  std::printf("graylock: ran %lld frames, %.2f s of game time\n", runner.frames_run(), engine.clock().game_seconds());
  return 0;
}

// The autoplay player's options from the command line; without --level it chooses the next level
// to play, as the level list itself does.
autoplay::AutoplayOptions autoplay_options(engine::Engine& engine, const Options& options) {
  autoplay::AutoplayOptions out;
  out.style = options.autoplay.value_or(autoplay::PlayStyle::Fight);
  out.slot = options.level ? *options.level : std::clamp(core::keys::kNextLevel.read(engine.prefs()) - 1, 0, 19);
  out.seed = options.seed;
  out.retries = options.retries;
  return out;
}

// Prints the mission's result lines and answers the command's exit status.
int report_road(const autoplay::RoadResult& result) {
  for (const auto& report : result.reports) std::printf("%s\n", autoplay::to_json_line(report).c_str());
  std::fflush(stdout);
  using State = autoplay::AutoplayPlayer::State;
  switch (result.state) {
    case State::Finished:
      if (result.reports.empty()) {
        std::fprintf(stderr, "graylock: the autoplay player came back to the main menu without a mission result\n");
        return kRunError;
      }
      break;
    case State::Playing:
      std::fprintf(stderr, "graylock: stopped after %.2f s of game time, still playing\n", result.game_seconds);
      break;
    case State::Locked:
    case State::Stuck:
      std::fprintf(stderr, "graylock: %s\n", result.message.c_str());
      break;
  }
  return autoplay::exit_status(result);
}

// Reads and checks a support script; answers its steps, or prints why not and answers nothing.
std::optional<std::vector<autoplay::script::ScriptStep>> read_script(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    std::fprintf(stderr, "graylock: the script %s cannot be read: %s\n", file.c_str(), ec.message().c_str());
    return std::nullopt;
  }
  if (size > autoplay::script::kMaxScriptBytes) {
    std::fprintf(stderr, "graylock: the script %s is longer than 1 MB\n", file.c_str());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) {
    std::fprintf(stderr, "graylock: the script %s cannot be read\n", file.c_str());
    return std::nullopt;
  }
  auto parsed = autoplay::script::parse_script(text.str());
  if (auto* error = std::get_if<autoplay::script::ScriptError>(&parsed)) {
    std::fprintf(stderr, "graylock: script %s line %d: %s\n", file.c_str(), error->line, error->message.c_str());
    return std::nullopt;
  }
  return std::get<std::vector<autoplay::script::ScriptStep>>(std::move(parsed));
}

// The exit status of a script run: 0 all steps played, 5 an expectation failed.
int script_status(engine::Engine& engine, const Options& options) {
  auto* player = autoplay::script::ScriptPlayer::of(engine);
  if (!player || player->state() == autoplay::script::ScriptPlayer::State::Passed) return 0;
  if (player->state() == autoplay::script::ScriptPlayer::State::Failed) {
    std::fprintf(stderr, "graylock: script %s line %d: %s\n", options.script->c_str(), player->failed_line(),
                 player->failure().c_str());
    return autoplay::script::ScriptPlayer::kFailedStatus;
  }
  std::fprintf(stderr, "graylock: the script %s stopped after %zu steps\n", options.script->c_str(), player->steps_done());
  return 4;
}

// Plays the script headless, as fast as the machine allows.
int run_script_headless(engine::Engine& engine, const Options& options) {
  engine::HeadlessRunner runner(engine, options.seed);
  auto* player = autoplay::script::ScriptPlayer::of(engine);
  // Every wait and every tap's patience, and a minute more, is all a script may take.
  const double budget = player ? player->budget_seconds() : 0.0;
  while (player && !player->done() && engine.clock().real_seconds() < budget) runner.step();
  return script_status(engine, options);
}

// Plays the road headless with the installed autoplay player and prints the mission's result line.
int run_autoplay_headless(engine::Engine& engine, const Options& options) {
  engine::HeadlessRunner runner(engine, options.seed);
  autoplay::RoadLimits limits;
  if (options.seconds) limits.game_seconds = *options.seconds;
  return report_road(autoplay::run_road(engine, runner, autoplay_options(engine, options), limits));
}

// The human-limited player headless: its hands go through the client's own input mapping, with
// the controls the client would load.
int run_human_headless(engine::Engine& engine, const Options& options) {
#ifdef GRAYLOCK_HAS_CLIENT
  std::vector<std::string> problems;
  client::KeyBindings bindings =
      client::KeyBindings::load(engine.data_directory() / client::KeyBindings::kFileName, &problems);
  for (const auto& problem : problems) engine::log::error("controls: {}", problem);
  client::MapperHand hand(engine, std::move(bindings), options.touch);
  engine::HeadlessRunner runner(engine, options.seed);
  autoplay::RoadLimits limits;
  if (options.seconds) limits.game_seconds = *options.seconds;
  return report_road(autoplay::run_human_road(engine, runner, autoplay_options(engine, options), hand,
                                                       options.touch, [&] { hand.before_frame(); }, limits));
#else
  (void)engine;
  (void)options;
  std::fprintf(stderr, "graylock: the human-limited player needs the desktop client's input mapping, which this build lacks\n");
  return kRunError;
#endif
}

// Plays the arena match headless and prints its result line.
int run_arena_headless(engine::Engine& engine, const Options& options) {
  const scenes::ArenaRunResult result = scenes::run_arena_match(engine, *options.arena);
  std::printf("%s\n", result.report.dump().c_str());
  std::fflush(stdout);
  if (result.report.contains("error")) return kRunError;
  return 0;
}

// Plays the online arena match headless and prints its result line.
int run_online_headless(engine::Engine& engine, const Options& options) {
  kit::MatchSettings settings;
  settings.Mode = options.arena->mode;
  settings.Level = options.arena->level;
  settings.BotSkill = options.arena->skill;
  settings.TimeLimit = static_cast<int>(std::ceil(options.arena->seconds));
  settings.ScoreLimit = options.arena->score_limit.value_or(0);
  const scenes::ArenaRunResult result = scenes::run_online_match(engine, *options.online, settings);
  std::printf("%s\n", result.report.dump().c_str());
  std::fflush(stdout);
  return result.report.contains("error") ? kRunError : 0;
}

// Runs the game in its window when this build has one and there is a display; answers nothing
// when it cannot (the game then runs headless).
std::optional<int> run_windowed(engine::Engine& engine, const Options& options) {
#ifdef GRAYLOCK_HAS_CLIENT
  if (!client::display_available()) {
    std::printf("graylock: no display; running headless\n");
    return std::nullopt;
  }
  client::ClientOptions window;
  window.window_mode = options.fullscreen ? client::ClientOptions::WindowMode::FullScreen
                       : options.windowed ? client::ClientOptions::WindowMode::Windowed
                                          : client::ClientOptions::WindowMode::Default;
  window.touch = options.touch;
  window.quality = options.quality;
  window.screenshot = options.screenshot;
  window.seconds = options.seconds;
  window.bench_frames = options.bench_frames;
  // An autoplayed benchmark measures the mission, a few seconds in, not the menus on the way.
  if (options.autoplay && options.bench_frames) window.bench_after_play_seconds = kBenchPlaySeconds;
  window.seed = options.seed;
  // A player that cannot start the mission (its slot is locked) ends the run with its reason:
  // a benchmark waiting for play would otherwise wait for ever.
  const auto locked_out = [](engine::Engine& e) -> const std::string* {
    using State = autoplay::AutoplayPlayer::State;
    if (const auto* p = autoplay::AutoplayPlayer::of(e); p && p->state() == State::Locked) return &p->message();
    if (const auto* p = autoplay::HumanPlayer::of(e); p && p->state() == State::Locked) return &p->message();
    return nullptr;
  };
  if (options.autoplay) window.stop_when = [locked_out](engine::Engine& e) { return locked_out(e) != nullptr; };
  const int status = client::run_client(engine, window);
  if (const std::string* why = options.autoplay ? locked_out(engine) : nullptr) {
    std::fprintf(stderr, "graylock: the autoplay player stopped: %s\n", why->c_str());
    return kRunError;
  }
  return status;
#else
  (void)engine;
  (void)options;
  std::printf("graylock: no game window in this build; running headless\n");
  return std::nullopt;
#endif
}

int run(const Options& options) {
  namespace fs = std::filesystem;
  const fs::path data_dir = options.data_dir ? *options.data_dir : engine::platform_data_directory();
  std::error_code ec;
  fs::create_directories(data_dir, ec);
  if (!fs::is_directory(data_dir)) {
    std::fprintf(stderr, "graylock: the data directory %s cannot be created: %s\n", data_dir.c_str(),
                 ec.message().c_str());
    return kRunError;
  }

  std::unique_ptr<engine::Prefs> prefs;
  try {
    prefs = engine::open_sqlite_prefs(data_dir / kPrefsFileName, {.backup_file = data_dir / kPrefsBackupFileName});
  } catch (const std::exception& e) {
    // Never replace a store we cannot read without a good copy: the player's progress is in it.
    std::fprintf(stderr, "graylock: %s\n", e.what());
    return kRunError;
  }

  if (options.print_keys) {
    std::cout << keys_as_json(*prefs).dump() << "\n";
    return 0;
  }
  if (options.set_key) {
    write_key(*prefs, *options.set_key);
    if (!prefs->flush()) {
      std::fprintf(stderr, "graylock: the key \"%s\" was not saved: %s\n", options.set_key->key.c_str(),
                   prefs->save_problem().value_or("the storage refused it").c_str());
      return kRunError;
    }
    return 0;
  }

  std::vector<std::string> problems;
  const fs::path settings_file = options.settings_file ? *options.settings_file : data_dir / kSettingsFileName;
  if (options.settings_file && !fs::exists(settings_file, ec)) {
    std::fprintf(stderr, "graylock: the settings file %s does not exist\n", settings_file.c_str());
    return kArgumentError;
  }
  const nlohmann::json settings = core::read_settings_file(settings_file, &problems);
  core::LegacyCipherSettings legacy = core::legacy_cipher_settings_from_json(settings, &problems);
  core::LinkSettings links = core::link_settings_from_json(settings, &problems);
  for (const auto& problem : problems) engine::log::warn("settings: {}", problem);

  engine::Engine engine;
  engine.set_data_directory(data_dir);
  engine.set_prefs(std::move(prefs));
  engine.set_device(std::make_unique<engine::DesktopDevice>());
  // Events are stamped by the game's own wall clock, so --clock moves them with everything else.
  engine.set_analytics(std::make_unique<engine::FileAnalytics>(data_dir / engine::kAnalyticsFileName, [&engine] {
    const auto since_epoch = std::chrono::duration<double>(engine.wall_clock().now());
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since_epoch));
  }));
  core::GameServices::install(engine, legacy, core::GameServices::default_store_settings(engine), std::move(links));
  scenes::register_scenes(engine);
  // The menu's Multiplayer, and an online match, play through the room server; the rest stays
  // offline as before.
  if (options.server || !options.headless) {
    engine::net::OnlineNetwork::Options online;
    if (options.server) online.server = *options.server;
    engine::net::Network::of(engine).install(std::make_unique<engine::net::OnlineNetwork>(engine, online));
  }

  // A headless autoplay run keeps its standard output for the result line alone.
  std::FILE* notes = (options.autoplay || options.arena) && options.headless ? stderr : stdout;
  std::fprintf(notes, "graylock: data directory %s\n", data_dir.c_str());
  const bool first_run = core::keys::kFirstTime1.read(engine.prefs()) != -1;
  std::fprintf(notes, "graylock: %s\n", first_run ? "first run: writing the first-run defaults" : "welcome back");
  if (options.clock) engine.wall_clock().set_now(*options.clock);
  if (options.clock_rate) engine.wall_clock().set_rate(*options.clock_rate);
  if (options.script) {
    auto steps = read_script(*options.script);
    if (!steps) return kArgumentError;
    autoplay::script::ScriptPlayer::install(engine, std::move(*steps), [](const std::string& line) {
      std::printf("graylock: %s\n", line.c_str());
      std::fflush(stdout);
    });
  }
  if (!options.arena) scenes::open_at_start(engine, options.scene.value_or(scenes::kStartup));
  const bool human = options.autoplay == autoplay::PlayStyle::Human;
#ifdef GRAYLOCK_HAS_CLIENT
  // In a window the human-limited player's hands put their events on SDL's queue.
  client::SdlPushHand window_hand;
  if (human && !options.headless && client::display_available())
    autoplay::HumanPlayer::install(engine, autoplay_options(engine, options), window_hand, options.touch);
#endif
  if (options.autoplay && !human) autoplay::AutoplayPlayer::install(engine, autoplay_options(engine, options));
  if (!options.headless) {
    if (auto windowed = run_windowed(engine, options)) {
      if (*windowed != 0 || !options.script) return *windowed;
      return script_status(engine, options);
    }
  }
  if (options.script) return run_script_headless(engine, options);
  if (human) return run_human_headless(engine, options);
  if (options.autoplay) return run_autoplay_headless(engine, options);
  if (options.online) return run_online_headless(engine, options);
  if (options.arena) return run_arena_headless(engine, options);
  return run_headless(engine, options);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = graylock_app::parse_arguments(argc, argv);
  if (auto* error = std::get_if<ArgumentError>(&parsed)) {
    std::fprintf(stderr, "graylock: %s\n", error->message.c_str());
    return kArgumentError;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    std::fputs(graylock_app::kHelp, stdout);
    return 0;
  }
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "graylock: stopped by an error: %s\n", e.what());
    return kRunError;
  }
}
