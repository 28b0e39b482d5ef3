#pragma once
// What a headless arena match is asked to be (the command line's --arena and its flags), and the
// check of those values, kept apart from the match itself so the command line can check them
// without the game's scenes.
#include "kit/kv_game_mode.hpp"

#include <cstdint>
#include <optional>
#include <string>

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

/// Checks the options: an empty answer when they are good, otherwise what is wrong.
std::string arena_options_problem(const ArenaRunOptions& options);

}  // namespace scenes
