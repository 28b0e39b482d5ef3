#pragma once
// What a headless online match is asked to be (the command line's --server, --room and their
// flags), and the check of those values, kept apart from the match itself so the command line can
// check them without the game's scenes.
#include <cstdint>
#include <string>

namespace scenes {

struct OnlineRunOptions {
  std::string room = "Arena";
  /// Create the room (as its master) rather than join it.
  bool create = false;
  /// The room's size when it is created.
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

}  // namespace scenes
