#pragma once
// A whole arena match without a window: the bots fight on a host whose own player only watches,
// the match runs to its time (or score) limit at fixed frames, and the result is one JSON object:
// the mode, the bots, each team's and each bot's kills, deaths and score, the winner, and the
// experience and gold the match paid. With `realtime` the frames are paced at wall-clock speed and
// the CPU time the match cost is measured.
#include "scenes/arena_run_options.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

struct ArenaRunResult {
  nlohmann::json report;
  bool finished = false;
  long long frames = 0;
  double cpu_seconds = 0.0;
  double wall_seconds = 0.0;
};

/// Plays the match in `engine` (which has the game's scenes registered) and reports it.
ArenaRunResult run_arena_match(engine::Engine& engine, const ArenaRunOptions& options);

/// The report of the match now playing in `engine` (for the runner and the tests).
nlohmann::json arena_report(engine::Engine& engine);

}  // namespace scenes
