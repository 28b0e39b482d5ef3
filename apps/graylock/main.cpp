// graylock: the game. Headless until the desktop client lands; see --help.
#include "core/game_services.hpp"
#include "core/legacy_cipher.hpp"
#include "core/link_settings.hpp"
#include "core/settings_file.hpp"
#include "core/saved_keys.hpp"
#include "engine/desktop_device.hpp"
#include "engine/engine.hpp"
#include "engine/file_analytics.hpp"
#include "engine/headless_runner.hpp"
#include "engine/log.hpp"
#include "engine/platform.hpp"
#include "engine/prefs.hpp"
#include "frontend/autoplay/autoplay_road.hpp"
#include "engine/net/network.hpp"
#include "engine/net/online_network.hpp"
#include "scenes/arena_match_run.hpp"
#include "scenes/arena_online_run.hpp"
#include "scenes/scene_list.hpp"

#ifdef GRAYLOCK_HAS_CLIENT
#include "platform_sdl/client.hpp"
#endif

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kArgumentError = 2;
constexpr int kRunError = 1;
// Seconds of play before an autoplayed benchmark counts frames: the soldiers are on their way by then.
constexpr double kBenchPlaySeconds = 4.0;
constexpr const char* kPrefsFileName = "prefs.sqlite3";
constexpr const char* kSettingsFileName = "settings.json";

constexpr const char* kHelp = R"(usage: graylock [options]

  --data-dir DIR            keep all saved state and documents in DIR
                            (default: the platform data directory)
  --headless                run without a window, as fast as the machine allows
  --seed N                  seed of the game's random source (default 0)
  --seconds S               run S seconds of game time, then exit
  --settings FILE           read the game's settings from FILE
                            (default: settings.json in the data directory)
  --print-keys              print every saved key as one JSON object and exit
  --screenshot FILE         save the window's last frame as a PNG when the run ends
  --windowed                open in a window (the default)
  --fullscreen              open full screen
  --touch                   show the on-screen stick and look area (the mouse is a finger)
  --quality Q               draw at quality Q (0 low to 3 ultra) whatever the game chooses
  --bench-frames N          render N frames of fixed time, print their median times as JSON, exit
                            (with --autoplay: the frames from 4 s of mission play on)
  --autoplay [passive]      let the autoplay player play one mission from the main menu on
                            (passive: it stands still in the mission); headless, it prints the
                            mission's result as one JSON line and exits (3: the slot is locked,
                            4: the run got stuck)
  --level N                 the level slot the autoplay player chooses, 0 to 19
                            (default: the next level to play)
  --arena ffa|tdm           with --headless: play an arena match of bots (the local player
                            watches), print its result as one JSON line and exit
  --bots N                  the arena's bots, 1 to 32 (default 8)
  --skill K                 the bots' skill, 0 (recruit) to 4 (elite) (default 2)
                            (--level 1 or 2 chooses the arena's level; --seconds the match
                            length, default 60)
  --score-limit N           kills that end the arena match early (0: none; default the mode's)
  --realtime                run the arena match at wall-clock speed and report the CPU seconds
                            it used per wall second
  --hz N                    the arena's simulation frames per second, 20 or 30 (default 30)
  --server HOST:PORT        the room server of Multiplayer (default 127.0.0.1:27960); with
                            --arena and --headless the match is played online on it:
  --room NAME               the online room (default "Arena"), made with --create (as master)
                            or found in the room list and joined
  --name NICK, --team T     the player's name online, and the team (Delta or Recon)
  --players N               the size of a room made with --create (default 8; bots fill it)
  --leave-after S           leave the online room after S seconds of the match
  --set-key KEY TYPE VALUE  write one saved key (TYPE: int, float or string) and exit
  --help                    print this text and exit
)";

struct SetKey {
  std::string key;
  std::string type;
  std::string value;
};

struct Options {
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> settings_file;
  bool headless = false;
  std::uint64_t seed = 0;
  std::optional<double> seconds;
  bool print_keys = false;
  std::optional<SetKey> set_key;
  bool help = false;
  // The window's options (used when the game runs with a window).
  std::optional<std::filesystem::path> screenshot;
  bool windowed = false;
  bool fullscreen = false;
  bool touch = false;
  std::optional<int> quality;
  std::optional<int> bench_frames;
  // The autoplay player's options.
  std::optional<frontend::autoplay::PlayStyle> autoplay;
  std::optional<int> level;
  // The headless arena match.
  std::optional<scenes::ArenaRunOptions> arena;
  bool arena_mode = false;  // --arena itself was given (the other arena flags only tune it)
  // The room server, and an online match on it.
  std::optional<std::string> server;
  std::optional<scenes::OnlineRunOptions> online;
};

struct ArgumentError {
  std::string message;
};

template <typename T>
std::optional<T> parse_number(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The window's arguments. Answers nothing when `args[i]` is not one of them; otherwise no error or
// the error, with `i` moved past the argument's value.
std::optional<std::optional<ArgumentError>> parse_window_argument(const std::vector<std::string_view>& args,
                                                                  std::size_t& i, Options& options) {
  const std::string_view arg = args[i];
  auto next = [&]() -> std::optional<std::string_view> {
    if (i + 1 >= args.size()) return std::nullopt;
    return args[++i];
  };
  using Result = std::optional<ArgumentError>;
  if (arg == "--windowed") {
    options.windowed = true;
  } else if (arg == "--fullscreen") {
    options.fullscreen = true;
  } else if (arg == "--touch") {
    options.touch = true;
  } else if (arg == "--screenshot") {
    auto v = next();
    if (!v || v->empty()) return Result{ArgumentError{"--screenshot needs a file name"}};
    options.screenshot = std::filesystem::path(*v);
  } else if (arg == "--quality") {
    auto v = next();
    auto q = v ? parse_number<int>(*v) : std::nullopt;
    if (!q || *q < 0 || *q > 3) return Result{ArgumentError{"--quality needs a level from 0 (low) to 3 (ultra)"}};
    options.quality = *q;
  } else if (arg == "--bench-frames") {
    auto v = next();
    auto n = v ? parse_number<int>(*v) : std::nullopt;
    if (!n || *n < 1) return Result{ArgumentError{"--bench-frames needs a whole number of frames of 1 or more"}};
    options.bench_frames = *n;
  } else {
    return std::nullopt;
  }
  return Result{};
}

// The autoplay player's arguments, the same way as the window's.
std::optional<std::optional<ArgumentError>> parse_autoplay_argument(const std::vector<std::string_view>& args,
                                                                    std::size_t& i, Options& options) {
  const std::string_view arg = args[i];
  using Result = std::optional<ArgumentError>;
  if (arg == "--autoplay") {
    options.autoplay = frontend::autoplay::PlayStyle::Fight;
    if (i + 1 < args.size() && args[i + 1] == "passive") {
      options.autoplay = frontend::autoplay::PlayStyle::Passive;
      ++i;
    }
  } else if (arg == "--level") {
    auto v = i + 1 < args.size() ? std::optional<std::string_view>(args[++i]) : std::nullopt;
    auto n = v ? parse_number<int>(*v) : std::nullopt;
    if (!n || *n < 0 || *n > 19) return Result{ArgumentError{"--level needs a level slot from 0 to 19"}};
    options.level = *n;
  } else {
    return std::nullopt;
  }
  return Result{};
}

// The arena's arguments, the same way; they gather in `options.arena` (made by the first of them).
std::optional<std::optional<ArgumentError>> parse_arena_argument(const std::vector<std::string_view>& args,
                                                                 std::size_t& i, Options& options) {
  const std::string_view arg = args[i];
  using Result = std::optional<ArgumentError>;
  auto number = [&](const char* what) -> std::variant<int, ArgumentError> {
    auto v = i + 1 < args.size() ? std::optional<std::string_view>(args[++i]) : std::nullopt;
    auto n = v ? parse_number<int>(*v) : std::nullopt;
    if (!n) return ArgumentError{std::string(arg) + " needs " + what};
    return *n;
  };
  auto arena = [&]() -> scenes::ArenaRunOptions& {
    if (!options.arena) options.arena = scenes::ArenaRunOptions{};
    return *options.arena;
  };
  if (arg == "--arena") {
    const std::string_view mode = i + 1 < args.size() ? args[++i] : std::string_view();
    options.arena_mode = true;
    if (mode == "ffa") arena().mode = kit::GameMode::FFA;
    else if (mode == "tdm") arena().mode = kit::GameMode::TDM;
    else return Result{ArgumentError{"--arena needs ffa or tdm"}};
  } else if (arg == "--bots" || arg == "--skill" || arg == "--score-limit" || arg == "--hz") {
    auto n = number("a whole number");
    if (auto* error = std::get_if<ArgumentError>(&n)) return Result{*error};
    const int value = std::get<int>(n);
    if (arg == "--bots") arena().bots = value;
    else if (arg == "--skill") arena().skill = value;
    else if (arg == "--hz") arena().hz = value;
    else arena().score_limit = value;
  } else if (arg == "--realtime") {
    arena().realtime = true;
  } else {
    return std::nullopt;
  }
  return Result{};
}

// The online match's arguments; they gather in `options.online`.
std::optional<std::optional<ArgumentError>> parse_online_argument(const std::vector<std::string_view>& args,
                                                                  std::size_t& i, Options& options) {
  const std::string_view arg = args[i];
  using Result = std::optional<ArgumentError>;
  auto value = [&]() -> std::optional<std::string> {
    if (i + 1 >= args.size()) return std::nullopt;
    return std::string(args[++i]);
  };
  auto online = [&]() -> scenes::OnlineRunOptions& {
    if (!options.online) options.online = scenes::OnlineRunOptions{};
    return *options.online;
  };
  if (arg == "--server") {
    const auto v = value();
    const std::size_t colon = v ? v->rfind(':') : std::string::npos;
    const auto port = colon != std::string::npos ? parse_number<int>(std::string_view(*v).substr(colon + 1)) : std::nullopt;
    if (!port || colon == 0 || *port < 1 || *port > 65535) return Result{ArgumentError{"--server needs HOST:PORT"}};
    options.server = *v;
  } else if (arg == "--room" || arg == "--name" || arg == "--team") {
    const auto v = value();
    if (!v) return Result{ArgumentError{std::string(arg) + " needs a value"}};
    (arg == "--room" ? online().room : arg == "--name" ? online().nickname : online().team) = *v;
  } else if (arg == "--create") {
    online().create = true;
  } else if (arg == "--players" || arg == "--leave-after") {
    const auto v = value();
    const auto n = v ? parse_number<double>(*v) : std::nullopt;
    if (!n) return Result{ArgumentError{std::string(arg) + " needs a number"}};
    if (arg == "--players") online().max_players = static_cast<int>(*n);
    else online().leave_after = *n;
  } else {
    return std::nullopt;
  }
  return Result{};
}

std::variant<Options, ArgumentError> parse_arguments(int argc, char** argv) {
  Options options;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    auto value = [&](std::string_view what) -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      (void)what;
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--print-keys") {
      options.print_keys = true;
    } else if (arg == "--data-dir") {
      auto v = value("a folder");
      if (!v || v->empty()) return ArgumentError{"--data-dir needs a folder"};
      options.data_dir = std::filesystem::path(*v);
    } else if (arg == "--settings") {
      auto v = value("a file");
      if (!v || v->empty()) return ArgumentError{"--settings needs a file"};
      options.settings_file = std::filesystem::path(*v);
    } else if (arg == "--seed") {
      auto v = value("a number");
      auto n = v ? parse_number<std::uint64_t>(*v) : std::nullopt;
      if (!n) return ArgumentError{"--seed needs a whole number of 0 or more"};
      options.seed = *n;
    } else if (arg == "--seconds") {
      auto v = value("seconds");
      auto s = v ? parse_number<double>(*v) : std::nullopt;
      if (!s || !std::isfinite(*s) || *s < 0.0) return ArgumentError{"--seconds needs a number of seconds of 0 or more"};
      options.seconds = *s;
    } else if (arg == "--set-key") {
      if (i + 3 >= args.size()) return ArgumentError{"--set-key needs KEY TYPE VALUE"};
      SetKey set{std::string(args[i + 1]), std::string(args[i + 2]), std::string(args[i + 3])};
      i += 3;
      if (set.key.empty()) return ArgumentError{"--set-key needs a key that is not empty"};
      if (set.type != "int" && set.type != "float" && set.type != "string")
        return ArgumentError{"--set-key TYPE must be int, float or string, not '" + set.type + "'"};
      if (set.type == "int" && !parse_number<int>(set.value))
        return ArgumentError{"--set-key: '" + set.value + "' is not a 32-bit whole number"};
      if (set.type == "float") {
        auto f = parse_number<float>(set.value);
        if (!f || !std::isfinite(*f)) return ArgumentError{"--set-key: '" + set.value + "' is not a number"};
      }
      options.set_key = std::move(set);
    } else if (auto window = parse_window_argument(args, i, options)) {
      if (*window) return **window;
    } else if (auto autoplay = parse_autoplay_argument(args, i, options)) {
      if (*autoplay) return **autoplay;
    } else if (auto arena = parse_arena_argument(args, i, options)) {
      if (*arena) return **arena;
    } else if (auto online = parse_online_argument(args, i, options)) {
      if (*online) return **online;
    } else {
      return ArgumentError{"unknown argument '" + std::string(arg) + "' (try --help)"};
    }
  }
  if (options.print_keys && options.set_key) return ArgumentError{"--print-keys and --set-key cannot be combined"};
  if (options.windowed && options.fullscreen) return ArgumentError{"--windowed and --fullscreen cannot be combined"};
  if (options.arena && !options.arena_mode)
    return ArgumentError{"--bots, --skill, --score-limit, --realtime and --hz tune an arena match, so they need --arena"};
  if (options.arena) {
    if (!options.headless) return ArgumentError{"--arena plays a match without a window, so it needs --headless"};
    if (options.autoplay) return ArgumentError{"--arena and --autoplay cannot be combined"};
    if (options.level) options.arena->level = *options.level;
    if (options.seconds) options.arena->seconds = *options.seconds;
    options.arena->seed = options.seed;
    if (const std::string problem = scenes::arena_options_problem(*options.arena); !problem.empty())
      return ArgumentError{problem};
  }
  if (options.online) {
    if (!options.arena || !options.server)
      return ArgumentError{"--room, --create, --name, --team, --players and --leave-after play online, so they need --arena and --server"};
    scenes::OnlineRunOptions& o = *options.online;
    o.settings.Mode = options.arena->mode;
    o.settings.Level = options.arena->level;
    o.settings.BotSkill = options.arena->skill;
    o.settings.TimeLimit = static_cast<int>(std::ceil(options.arena->seconds));
    o.settings.ScoreLimit = options.arena->score_limit.value_or(0);
    o.seconds = options.arena->seconds + 10.0;
    o.hz = options.arena->hz;
    o.seed = options.seed;
    if (const std::string problem = scenes::online_options_problem(o); !problem.empty()) return ArgumentError{problem};
  }
  if (options.level && !options.autoplay && !options.arena)
    return ArgumentError{"--level chooses the autoplay player's slot, so it needs --autoplay"};
  if (options.autoplay && (options.print_keys || options.set_key))
    return ArgumentError{"--autoplay plays the game, so it cannot be combined with --print-keys or --set-key"};
  if (options.headless && (options.screenshot || options.bench_frames))
    return ArgumentError{"--screenshot and --bench-frames draw frames, so they need the window (not --headless)"};
  return options;
}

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
  if (set.type == "int") prefs.set_int(set.key, *parse_number<int>(set.value));
  else if (set.type == "float") prefs.set_float(set.key, *parse_number<float>(set.value));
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
    // Without --seconds, a headless run shows start-up through to the main menu.
    constexpr long long kMaxFrames = 60 * 60;
    if (!runner.run_until([&] { return note_scene_change() && scene == scenes::kMainMenu; }, kMaxFrames)) {
      std::fprintf(stderr, "graylock: start-up did not reach the scene \"%s\" within %lld frames\n",
                   scenes::kMainMenu, kMaxFrames);
      return kRunError;
    }
  }
  std::printf("graylock: ran %lld frames, %.2f s of game time\n", runner.frames_run(), engine.clock().game_seconds());
  return 0;
}

// The autoplay player's options from the command line; without --level it chooses the next level
// to play, as the level list itself does.
frontend::autoplay::AutoplayOptions autoplay_options(engine::Engine& engine, const Options& options) {
  frontend::autoplay::AutoplayOptions out;
  out.style = options.autoplay.value_or(frontend::autoplay::PlayStyle::Fight);
  out.slot = options.level ? *options.level : std::clamp(core::keys::kNextLevel.read(engine.prefs()) - 1, 0, 19);
  out.seed = options.seed;
  return out;
}

// Plays the road headless with the installed autoplay player and prints the mission's result line.
int run_autoplay_headless(engine::Engine& engine, const Options& options) {
  engine::HeadlessRunner runner(engine, options.seed);
  frontend::autoplay::RoadLimits limits;
  if (options.seconds) limits.game_seconds = *options.seconds;
  const frontend::autoplay::RoadResult result =
      frontend::autoplay::run_road(engine, runner, autoplay_options(engine, options), limits);
  for (const auto& report : result.reports) std::printf("%s\n", frontend::autoplay::to_json_line(report).c_str());
  std::fflush(stdout);
  using State = frontend::autoplay::AutoplayPlayer::State;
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
  return frontend::autoplay::exit_status(result);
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
  const scenes::ArenaRunResult result = scenes::run_online_match(engine, *options.online);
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
  return client::run_client(engine, window);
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
    prefs = engine::open_sqlite_prefs(data_dir / kPrefsFileName);
  } catch (const std::exception& e) {
    // Never replace a store we cannot read: the player's progress is in it.
    std::fprintf(stderr, "graylock: %s\n", e.what());
    return kRunError;
  }

  if (options.print_keys) {
    std::cout << keys_as_json(*prefs).dump() << "\n";
    return 0;
  }
  if (options.set_key) {
    write_key(*prefs, *options.set_key);
    return 0;
  }

  std::vector<std::string> problems;
  const fs::path settings_file = options.settings_file ? *options.settings_file : data_dir / kSettingsFileName;
  if (options.settings_file && !fs::exists(settings_file)) {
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
  engine.set_analytics(std::make_unique<engine::FileAnalytics>(data_dir / engine::kAnalyticsFileName));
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
  if (!options.arena) engine.load_scene(scenes::kStartup);
  if (options.autoplay) frontend::autoplay::AutoplayPlayer::install(engine, autoplay_options(engine, options));
  if (!options.headless) {
    if (auto windowed = run_windowed(engine, options)) return *windowed;
  }
  if (options.autoplay) return run_autoplay_headless(engine, options);
  if (options.online) return run_online_headless(engine, options);
  if (options.arena) return run_arena_headless(engine, options);
  return run_headless(engine, options);
}

}  // namespace

int main(int argc, char** argv) {
  auto parsed = parse_arguments(argc, argv);
  if (auto* error = std::get_if<ArgumentError>(&parsed)) {
    std::fprintf(stderr, "graylock: %s\n", error->message.c_str());
    return kArgumentError;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  try {
    return run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "graylock: stopped by an error: %s\n", e.what());
    return kRunError;
  }
}
