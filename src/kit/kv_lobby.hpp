#pragma once
// The kit's lobby, offline half: puts the networking service in its offline mode and opens a room
// for a practice match with the chosen settings (the caller then loads the match scene).
#include "kit/kv_room_settings.hpp"

#include <string>

namespace engine {
class Engine;
}

namespace kit {

class kv_Lobby {
 public:
  static constexpr const char* kOfflineRoomName = "Offline Practice";

  /// Leaves any room, goes offline and creates the practice room as `nickname`. The bot count is
  /// kept within 1 to kMaxBots, or to kMaxRoomFighters when the local player only watches (a host
  /// without a player of its own). Answers whether the room is open.
  static bool StartOfflineMatch(engine::Engine& engine, MatchSettings settings, const std::string& nickname,
                                bool player_fights = true);
};

}  // namespace kit
