#pragma once
// The per-bot statistics record of the arena's roster and the place record of a team.
#include "core/kv_team.hpp"

#include <cstdint>
#include <string>

namespace arena {

struct BotsStats {
  /// The bot's display name and its key everywhere.
  std::string Name;
  std::int32_t Kills = 0;
  std::int32_t Deaths = 0;
  std::int32_t Score = 0;
  kit::Team Team = kit::Team::None;
  /// The network view identifier of the bot's current body.
  std::int32_t ViewID = 0;

  bool operator==(const BotsStats&) const = default;
};

/// One place of a team: held by a human (`Player`, a nickname), by a bot (`Bot`, a name), or free.
struct PlayersSlots {
  std::string Player;
  std::string Bot;

  bool free() const { return Player.empty() && Bot.empty(); }
};

}  // namespace arena
