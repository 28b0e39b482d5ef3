#pragma once
// An online arena match without a window: the client connects to the room server the engine's
// networking service talks to, creates the room (or finds it in the room list and joins it), takes
// a team, and plays the match scene at wall-clock speed with its player standing where it spawns
// (the bots find it). At the end it reports as the offline match does, with what it saw of the
// room: whether it was the master, whether it took the master's part over, the players.
#include "kit/kv_room_settings.hpp"
#include "scenes/arena_match_run.hpp"

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace scenes {

struct OnlineRunOptions {
  std::string room = "Arena";
  /// Create the room (as its master) rather than join it.
  bool create = false;
  /// The room's settings and size when it is created.
  kit::MatchSettings settings;
  int max_players = 8;
  bool with_bots = true;
  std::string nickname = "Player";
  /// "Delta", "Recon", or empty for the team with fewer players.
  std::string team;
  /// Wall seconds of the match at most; it ends earlier when the match ends.
  double seconds = 30.0;
  /// Leave the room after this many seconds of the match (0: stay to the end).
  double leave_after = 0.0;
  /// Seconds to wait for the server and the room.
  double join_seconds = 15.0;
  int hz = 30;
  std::uint64_t seed = 0;
};

/// Checks the options: empty when they are good, otherwise what is wrong.
std::string online_options_problem(const OnlineRunOptions& options);

/// Plays the online match in `engine`, whose networking service is the one to play through.
ArenaRunResult run_online_match(engine::Engine& engine, const OnlineRunOptions& options);

}  // namespace scenes
