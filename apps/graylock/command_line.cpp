/*
 * Turns the game's command line into one Options value or the first ArgumentError, without running
 * anything. parse_arguments walks the arguments once, handles the general options itself and
 * offers the others in turn to the window, autoplay, clock, arena and online parsers, which share
 * the index and the Options being filled. Only after that walk does it check how options combine,
 * so their order on the command line does not matter there. Values shared between modes, such as
 * the seconds and the seed, are copied into the arena and online options in that second stage,
 * before those are judged as a whole.
 */
#include "command_line.hpp"

#include "core/saved_keys.hpp"
#include "engine/wall_clock.hpp"
#include "scenes/scene_list.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace graylock_app {

const char* const kHelp = R"(usage: graylock [options]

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
  --autoplay [passive|human]
                            let the autoplay player play one mission from the main menu on
                            (passive: it stands still in the mission; human: a player limited
                            to a person's reaction, mouse hand and eyes, on the keyboard and
                            mouse, or with --touch on the on-screen controls); headless, it
                            prints the mission's result as one JSON line and exits (3: the slot
                            is locked, 4: the run got stuck)
  --retries N               with --autoplay: try a failed mission again up to N times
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
  --clock MOMENT            start the game's wall clock at MOMENT (2027-01-05T10:00:00Z);
                            it runs on from there
  --clock-rate K            run the wall clock K times as fast (the daily bonus, rentals)
  --script FILE             play the steps of FILE through the game's pointer routing (tap
                            PANEL/BUTTON, wait SECONDS, clock +HOURS, expect-text NAME TEXT,
                            expect-key KEY VALUE, screenshot FILE); stops at the first failed
                            expectation with its line number (exit status 5)
  --scene NAME              open the scene NAME of the build list at start instead of the
                            main menu (start-up still writes the first-run defaults);
                            "Workbench", the developer's menu, writes test gold, supplies and
                            settings, so it needs its own --data-dir
  --help                    print this text and exit
)";

namespace {

// What the player typed, cut short when long, so that an error message stays one readable line.
std::string shown(std::string_view text, std::size_t room = 60) {
  // With the default room, a text of 80 characters becomes its first 60 followed by "... (80
  // characters)". The limit counts bytes, and the note comes on top of it.
  if (text.size() <= room) return std::string(text);
  return std::string(text.substr(0, room)) + "... (" + std::to_string(text.size()) + " characters)";
}

// A path the file system would refuse is an argument error, said in one short line instead of
// the file system's message with the whole path in it.
std::optional<ArgumentError> path_problem(std::string_view option, std::string_view path, std::size_t room = 0) {
  // `room` is the length kept free for names added to the path later. For --data-dir it is 64, so
  // the longest folder accepted is 4095 - 64 = 4031 characters; for a plain file it is 0.
  if (path.size() + room > kMaxPathLength) {
    return ArgumentError{std::string(option) + ": the path is too long (" + std::to_string(path.size()) +
                         " characters; at most " + std::to_string(kMaxPathLength - room) + ")"};
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    // find gives npos after the last slash, and min turns that into the end of the path, so the
    // last name is measured like the others. For "a/bcd" the names span 0 to 1 and 2 to 5.
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end - start > kMaxNameLength) {
      return ArgumentError{std::string(option) + ": a name in the path is too long (" +
                           std::to_string(end - start) + " characters; at most " + std::to_string(kMaxNameLength) +
                           ")"};
    }
    // Steps over the slash. After the last name this makes start one more than the size, which
    // ends the loop; a path ending in a slash just yields one empty name.
    start = end + 1;
  }
  return std::nullopt;
}

// The words must match those accepted for the TYPE of --set-key, because parse_arguments compares
// the typed word with this one.
const char* type_name(engine::PrefType type) {
  switch (type) {
    case engine::PrefType::Int: return "int";
    case engine::PrefType::Float: return "float";
    case engine::PrefType::String: return "string";
  }
  // Reached only by a value outside the enumerators; it gives the function a result on every path.
  return "int";
}

// The build list's names, quoted and separated by commas, for an error message.
std::string listed_scene_names() {
  std::string out;
  // Quoted only where a name holds a space, which keeps the error on one short line.
  for (const char* name : scenes::scene_names()) {
    const std::string n(name);
    out += (out.empty() ? "" : ", ") + (n.find(' ') == std::string::npos ? n : "\"" + n + "\"");
  }
  return out;
}

// The type of a key the game itself reads, or nothing for a key it does not know.
std::optional<engine::PrefType> known_key_type(std::string_view key) {
  // Full names are tried before prefixes, so a key listed by name keeps its own type even if it
  // also begins with a computed prefix.
  for (const auto& known : core::keys::all_keys())
    if (known.name == key) return known.type;
  // A computed key is its prefix and a plain decimal number ("levelUnlocked-3", "RewardTime3600").
  for (const auto& prefix : core::keys::computed_key_prefixes()) {
    // A failed test moves on to the next prefix instead of giving up, since one prefix may be the
    // beginning of another and the longer one can still fit.
    if (!key.starts_with(prefix.name)) continue;
    const std::string_view number = key.substr(prefix.name.size());
    // The digits must be in the one form a number is printed in: "0" and "10" pass, while an empty
    // rest and "03" do not. A key such as "levelUnlocked-03" therefore counts as unknown, and
    // --set-key takes it with any type.
    if (number.empty() || (number.size() > 1 && number[0] == '0')) continue;
    if (number.find_first_not_of("0123456789") != std::string_view::npos) continue;
    return prefix.type;
  }
  return std::nullopt;
}

// Gives a value only if the whole text is a number that fits T. "12abc" stops early, and
// 2147483648 is out of range for a 32-bit int; both give nothing. For floating types from_chars
// also reads "inf" and "nan", so callers that need a finite number must test for it.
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
  // Moves the caller's index, since `i` is a reference to it. It may run only after the option has
  // been recognised: an argument this parser declines must leave `i` where it was for the next
  // parser.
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
    // A following option is not told apart from a value: "--screenshot --touch" takes "--touch" as
    // the file name.
    if (!v || v->empty()) return Result{ArgumentError{"--screenshot needs a file name"}};
    if (auto problem = path_problem("--screenshot", *v)) return Result{*problem};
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
  // An outer optional that holds an empty inner one, meaning the argument was taken and had no
  // error. Returning std::nullopt here would instead say "not mine", and the caller would offer
  // the argument to the other parsers and end at "unknown argument".
  return Result{};
}

// The autoplay player's arguments, the same way as the window's.
std::optional<std::optional<ArgumentError>> parse_autoplay_argument(const std::vector<std::string_view>& args,
                                                                    std::size_t& i, Options& options) {
  const std::string_view arg = args[i];
  using Result = std::optional<ArgumentError>;
  if (arg == "--autoplay") {
    options.autoplay = autoplay::PlayStyle::Fight;
    // The style is optional, so the next argument is only looked at and is consumed just when it
    // is one of the two words. In "--autoplay --level 3" the index stays put and --level is parsed
    // on the next turn; any other word is left for the main loop to judge.
    if (i + 1 < args.size() && args[i + 1] == "passive") {
      options.autoplay = autoplay::PlayStyle::Passive;
      ++i;
    } else if (i + 1 < args.size() && args[i + 1] == "human") {
      options.autoplay = autoplay::PlayStyle::Human;
      ++i;
    }
  } else if (arg == "--level") {
    auto v = i + 1 < args.size() ? std::optional<std::string_view>(args[++i]) : std::nullopt;
    auto n = v ? parse_number<int>(*v) : std::nullopt;
    if (!n || *n < 0 || *n > 19) return Result{ArgumentError{"--level needs a level slot from 0 to 19"}};
    // Kept apart from the autoplay style because an arena match uses it too; parse_arguments
    // copies it there once it knows which mode was asked for.
    options.level = *n;
  } else if (arg == "--retries") {
    auto v = i + 1 < args.size() ? std::optional<std::string_view>(args[++i]) : std::nullopt;
    auto n = v ? parse_number<int>(*v) : std::nullopt;
    if (!n || *n < 0 || *n > 99) return Result{ArgumentError{"--retries needs a whole number from 0 to 99"}};
    options.retries = *n;
  } else {
    return std::nullopt;
  }
  return Result{};
}

// The wall clock's and the script's arguments, the same way as the window's.
std::optional<std::optional<ArgumentError>> parse_clock_argument(const std::vector<std::string_view>& args,
                                                                 std::size_t& i, Options& options) {
  const std::string_view arg = args[i];
  using Result = std::optional<ArgumentError>;
  auto next = [&]() -> std::optional<std::string_view> {
    if (i + 1 >= args.size()) return std::nullopt;
    return args[++i];
  };
  if (arg == "--clock") {
    auto v = next();
    auto moment = v ? engine::parse_wall_moment(*v) : std::nullopt;
    if (!moment) return Result{ArgumentError{"--clock needs a moment such as 2027-01-05T10:00:00Z"}};
    options.clock = *moment;
  } else if (arg == "--clock-rate") {
    auto v = next();
    auto k = v ? parse_number<double>(*v) : std::nullopt;
    // The finite test is what stops NaN: both range comparisons are false for it, so the range
    // alone would let it through.
    if (!k || !std::isfinite(*k) || *k < 0.001 || *k > 1e6)
      return Result{ArgumentError{"--clock-rate needs a number from 0.001 to 1000000"}};
    options.clock_rate = *k;
  } else if (arg == "--script") {
    auto v = next();
    if (!v || v->empty()) return Result{ArgumentError{"--script needs a file"}};
    if (auto problem = path_problem("--script", *v)) return Result{*problem};
    options.script = std::filesystem::path(*v);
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
  // Creates the arena options on first use, so --bots may stand before or after --arena. The
  // existence of options.arena therefore does not show that a match was asked for; arena_mode
  // records that.
  auto arena = [&]() -> scenes::ArenaRunOptions& {
    if (!options.arena) options.arena = scenes::ArenaRunOptions{};
    return *options.arena;
  };
  if (arg == "--arena") {
    // With no argument left the mode is an empty view, which matches neither name and ends in the
    // same error as a wrong word.
    const std::string_view mode = i + 1 < args.size() ? args[++i] : std::string_view();
    options.arena_mode = true;
    if (mode == "ffa") arena().mode = kit::GameMode::FFA;
    else if (mode == "tdm") arena().mode = kit::GameMode::TDM;
    else return Result{ArgumentError{"--arena needs ffa or tdm"}};
  } else if (arg == "--bots" || arg == "--skill" || arg == "--score-limit" || arg == "--hz") {
    auto v = i + 1 < args.size() ? std::optional<std::string_view>(args[++i]) : std::nullopt;
    auto n = v ? parse_number<int>(*v) : std::nullopt;
    // Only the form is checked here. Ranges are left to scenes::arena_options_problem, which
    // parse_arguments calls when all the arena's values are in place.
    if (!n) return Result{ArgumentError{std::string(arg) + " needs a whole number"}};
    if (arg == "--bots") arena().bots = *n;
    else if (arg == "--skill") arena().skill = *n;
    else if (arg == "--hz") arena().hz = *n;
    else arena().score_limit = *n;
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
  // Created by the first option that describes the online match. --server does not call it, so the
  // address can be given alone without asking for an online match.
  auto online = [&]() -> scenes::OnlineRunOptions& {
    if (!options.online) options.online = scenes::OnlineRunOptions{};
    return *options.online;
  };
  if (arg == "--server") {
    const auto v = value();
    // The last colon separates the port, so a host that has colons itself keeps them: in
    // "[::1]:27960" the colon found is at 5. A missing value gives npos, which also keeps *v from
    // being read on the next line.
    const std::size_t colon = v ? v->rfind(':') : std::string::npos;
    const auto port = colon != std::string::npos ? parse_number<int>(std::string_view(*v).substr(colon + 1)) : std::nullopt;
    // A colon at 0 means an empty host. A missing colon, an empty port and a port that is not a
    // number all leave `port` without a value.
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
    // Both options are read as a double because --leave-after may be a fraction. For --players the
    // part after the point is dropped, so 8.7 gives 8.
    const auto n = v ? parse_number<double>(*v) : std::nullopt;
    if (!n || !std::isfinite(*n)) return Result{ArgumentError{std::string(arg) + " needs a number"}};
    // Converting a double that does not fit an int is undefined behaviour, so the size is checked
    // before the cast. Anything beyond a million either way becomes -1, which is then judged with
    // the other online options by online_options_problem.
    if (arg == "--players") online().max_players = *n >= -1e6 && *n <= 1e6 ? static_cast<int>(*n) : -1;
    else online().leave_after = *n;
  } else {
    return std::nullopt;
  }
  return Result{};
}

}  // namespace

// Expects the program name in argv[0] and starts after it, so argc must be at least 1. The views
// point into argv; what goes into Options is copied into strings, paths and numbers, so the result
// does not depend on argv staying alive.
std::variant<Options, ArgumentError> parse_arguments(int argc, const char* const* argv) {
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
      // Parsing goes on, so a bad argument or a forbidden combination elsewhere on the line is
      // reported instead of the help.
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--print-keys") {
      options.print_keys = true;
    } else if (arg == "--data-dir") {
      auto v = value("a folder");
      if (!v || v->empty()) return ArgumentError{"--data-dir needs a folder"};
      // The folder must leave room for the names of the files kept in it, hence the extra length
      // that the file options do not ask for.
      if (auto problem = path_problem("--data-dir", *v, kDataFileNameRoom)) return *problem;
      options.data_dir = std::filesystem::path(*v);
    } else if (arg == "--settings") {
      auto v = value("a file");
      if (!v || v->empty()) return ArgumentError{"--settings needs a file"};
      if (auto problem = path_problem("--settings", *v)) return *problem;
      options.settings_file = std::filesystem::path(*v);
    } else if (arg == "--scene") {
      auto v = value("a scene");
      if (!v || v->empty()) return ArgumentError{"--scene needs the name of a scene (" + listed_scene_names() + ")"};
      // The names of the build list take most of the line, so a mistyped name is cut shorter.
      if (!scenes::is_scene_name(*v))
        return ArgumentError{"--scene: no scene '" + shown(*v, 24) + "' (scenes: " + listed_scene_names() + ")"};
      options.scene = std::string(*v);
    } else if (arg == "--seed") {
      auto v = value("a number");
      // An unsigned type makes from_chars refuse a minus sign, so -1 is an error and does not wrap
      // round to a huge seed.
      auto n = v ? parse_number<std::uint64_t>(*v) : std::nullopt;
      if (!n) return ArgumentError{"--seed needs a whole number of 0 or more"};
      options.seed = *n;
    } else if (arg == "--seconds") {
      auto v = value("seconds");
      auto s = v ? parse_number<double>(*v) : std::nullopt;
      if (!s || !std::isfinite(*s) || *s < 0.0) return ArgumentError{"--seconds needs a number of seconds of 0 or more"};
      options.seconds = *s;
    } else if (arg == "--set-key") {
      // Three values must follow. With "--set-key coins int 5" as the only arguments, i is 0 and
      // the size 4, so 0 + 3 >= 4 is false and it passes; with VALUE left out the size is 3 and
      // the test fails it.
      if (i + 3 >= args.size()) return ArgumentError{"--set-key needs KEY TYPE VALUE"};
      SetKey set{std::string(args[i + 1]), std::string(args[i + 2]), std::string(args[i + 3])};
      i += 3;
      if (set.key.empty()) return ArgumentError{"--set-key needs a key that is not empty"};
      if (set.type != "int" && set.type != "float" && set.type != "string")
        return ArgumentError{"--set-key TYPE must be int, float or string, not '" + shown(set.type) + "'"};
      // A key of the game written with another type would read as its default from then on.
      if (auto type = known_key_type(set.key); type && set.type != type_name(*type)) {
        return ArgumentError{"--set-key: the key \"" + set.key + "\" has the type " + type_name(*type) + ", not " +
                             set.type};
      }
      // The value is converted here, so a bad one is refused before anything is written. For a
      // string neither conversion runs and `value` is used as typed.
      if (set.type == "int") {
        auto n = parse_number<int>(set.value);
        if (!n) return ArgumentError{"--set-key: '" + shown(set.value) + "' is not a 32-bit whole number"};
        set.int_value = *n;
      }
      if (set.type == "float") {
        auto f = parse_number<float>(set.value);
        // Both tests are needed: 1e39 does not fit a float and fails to parse, while "inf" parses
        // and is caught by the finite test.
        if (!f || !std::isfinite(*f)) return ArgumentError{"--set-key: '" + shown(set.value) + "' is not a number"};
        set.float_value = *f;
      }
      options.set_key = std::move(set);
    } else if (auto window = parse_window_argument(args, i, options)) {
      if (*window) return **window;
    } else if (auto autoplay = parse_autoplay_argument(args, i, options)) {
      if (*autoplay) return **autoplay;
    } else if (auto clock = parse_clock_argument(args, i, options)) {
      if (*clock) return **clock;
    } else if (auto arena = parse_arena_argument(args, i, options)) {
      if (*arena) return **arena;
    } else if (auto online = parse_online_argument(args, i, options)) {
      if (*online) return **online;
    } else {
      return ArgumentError{"unknown argument '" + shown(arg) + "' (try --help)"};
    }
  }
  // From here on the checks concern combinations, which can be judged only once the whole line has
  // been read.
  if (options.print_keys && options.set_key) return ArgumentError{"--print-keys and --set-key cannot be combined"};
  if (options.windowed && options.fullscreen) return ArgumentError{"--windowed and --fullscreen cannot be combined"};
  // options.arena without arena_mode means that only tuning options were given, with no --arena to
  // say which mode to play.
  if (options.arena && !options.arena_mode)
    return ArgumentError{"--bots, --skill, --score-limit, --realtime and --hz tune an arena match, so they need --arena"};
  if (options.arena) {
    if (!options.headless) return ArgumentError{"--arena plays a match without a window, so it needs --headless"};
    if (options.autoplay) return ArgumentError{"--arena and --autoplay cannot be combined"};
    // The shared options are copied in before arena_options_problem runs, so it judges the values
    // the match will use. Without --level or --seconds the arena keeps its own defaults.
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
    // Relies on the block above having copied --seconds into the arena already. The online run
    // gets ten seconds more than the match: with --seconds 60 it is 70.
    o.seconds = options.arena->seconds + 10.0;
    o.hz = options.arena->hz;
    o.seed = options.seed;
    if (const std::string problem = scenes::online_options_problem(o); !problem.empty()) return ArgumentError{problem};
  }
  // An arena match also uses the level, so --level is refused only when neither mode is present.
  if (options.level && !options.autoplay && !options.arena)
    return ArgumentError{"--level chooses the autoplay player's slot, so it needs --autoplay"};
  // Tests the value, not whether the option was given, so "--retries 0" without --autoplay passes
  // as the default it equals.
  if (options.retries > 0 && !options.autoplay)
    return ArgumentError{"--retries sets the autoplay player's tries, so it needs --autoplay"};
  if (options.autoplay && (options.print_keys || options.set_key))
    return ArgumentError{"--autoplay plays the game, so it cannot be combined with --print-keys or --set-key"};
  if (options.script && (options.autoplay || options.arena || options.print_keys || options.set_key))
    return ArgumentError{
        "--script plays the game itself, so it cannot be combined with --autoplay, --arena, --print-keys or --set-key"};
  // A developer's scene writes test values over the saved keys: never into the player's own folder.
  if (options.scene && scenes::is_developer_scene(*options.scene) && !options.data_dir)
    return ArgumentError{"--scene " + *options.scene +
                         " overwrites the saved gold, supplies and settings, so it needs its own --data-dir"};
  // The modes named here each settle what runs, so a start scene would compete with them. --script
  // is not among them: a script may begin in a chosen scene.
  if (options.scene && (options.autoplay || options.arena || options.print_keys || options.set_key))
    return ArgumentError{
        "--scene chooses where the game starts, so it cannot be combined with --autoplay, --arena, --print-keys or --set-key"};
  if (options.headless && (options.screenshot || options.bench_frames))
    return ArgumentError{"--screenshot and --bench-frames draw frames, so they need the window (not --headless)"};
  return options;
}

}  // namespace graylock_app
