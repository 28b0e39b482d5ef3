#pragma once
// The game's command line: every option, checked before anything is touched. A bad argument is
// an ArgumentError with one short message (the game exits with status 2).
#include "autoplay/autoplay_options.hpp"
#include "scenes/arena_run_options.hpp"
#include "scenes/online_run_options.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace graylock_app {

inline constexpr int kArgumentError = 2;

/// The text of --help.
extern const char* const kHelp;

struct SetKey {
  std::string key;
  std::string type;   ///< "int", "float" or "string"
  std::string value;  ///< as typed
  int int_value = 0;          ///< the value of an int
  float float_value = 0.0f;   ///< the value of a float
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
  /// The scene of the build list the game opens at start instead of the main menu.
  std::optional<std::string> scene;
  // The window's options (used when the game runs with a window).
  std::optional<std::filesystem::path> screenshot;
  bool windowed = false;
  bool fullscreen = false;
  bool touch = false;
  std::optional<int> quality;
  std::optional<int> bench_frames;
  // The autoplay player's options.
  std::optional<autoplay::PlayStyle> autoplay;
  std::optional<int> level;
  int retries = 0;
  // The wall clock and the support script.
  std::optional<double> clock;       ///< seconds since 1970 UTC the wall clock starts at
  std::optional<double> clock_rate;  ///< how many times as fast the wall clock runs
  std::optional<std::filesystem::path> script;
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

/// The longest path the game accepts for a file or folder it is given, and the longest name in it;
/// a data folder must leave room for the names of the files kept in it.
inline constexpr std::size_t kMaxPathLength = 4095;
inline constexpr std::size_t kMaxNameLength = 255;
inline constexpr std::size_t kDataFileNameRoom = 64;

/// The options of `argc`/`argv` (the program name first), or the first problem found.
std::variant<Options, ArgumentError> parse_arguments(int argc, const char* const* argv);

}  // namespace graylock_app
