#pragma once
// A whole arena match without a window: the bots fight on a host whose own player only watches,
// the match runs to its time (or score) limit at fixed frames, and the result is one JSON object:
// the mode, the bots, each team's and each bot's kills, deaths and score, the winner, and the
// experience and gold the match paid. With `realtime` the frames are paced at wall-clock speed and
// the CPU time the match cost is measured.
#include "kit/kv_game_mode.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

struct ArenaRunOptions {
  kit::GameMode mode = kit::GameMode::TDM;
  int bots = 8;
  int skill = 2;
  int level = 1;
  /// Seconds of game time the match lasts (its time limit).
  double seconds = 60.0;
  std::uint64_t seed = 0;
  /// Kills that end the match early; nothing: the lobby's default, 0: none.
  std::optional<int> score_limit;
  bool realtime = false;
  /// Simulation frames per second.
  int hz = 30;
};

struct ArenaRunResult {
  nlohmann::json report;
  bool finished = false;
  long long frames = 0;
  double cpu_seconds = 0.0;
  double wall_seconds = 0.0;
};

/// Checks the options: an empty answer when they are good, otherwise what is wrong.
std::string arena_options_problem(const ArenaRunOptions& options);

/// Plays the match in `engine` (which has the game's scenes registered) and reports it.
ArenaRunResult run_arena_match(engine::Engine& engine, const ArenaRunOptions& options);

/// The report of the match now playing in `engine` (for the runner and the tests).
nlohmann::json arena_report(engine::Engine& engine);

}  // namespace scenes
