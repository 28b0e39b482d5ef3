#pragma once
// The checks every arena property value passes before the game uses it: a known key must hold its
// kind of value, within its range. Unknown keys are left to whoever reads them.
#include "engine/net/net_value.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

/// Bots a room holds at most, and the most fighters (bots and players) a room seats.
inline constexpr int kMaxBots = 31;
inline constexpr int kMaxRoomFighters = 32;

/// What is wrong with a player property value, or nothing when it is fine (or the key is not the
/// arena's).
std::optional<std::string> player_value_problem(std::string_view key, const engine::net::NetValue& value);
/// The same for a room property value.
std::optional<std::string> room_value_problem(std::string_view key, const engine::net::NetValue& value);

/// The team named exactly (case-sensitive) by a "Team" text; nothing for any other text.
std::optional<int> team_from_name(std::string_view name);

}  // namespace kit
