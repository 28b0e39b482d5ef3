#pragma once
// The statistics text the master hands a newcomer ("SyncAllBotsStats"): per bot, in roster order,
// "Name,Kills,Deaths,Score,Team,ViewID|" with the team as its number; an empty roster is the empty
// text. Parsing checks the whole text before anything is used.
#include "arena/bots_stats.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arena {

/// Longest text and most records a received text may hold, and the longest name.
inline constexpr std::size_t kMaxStatsText = 16384;
inline constexpr std::size_t kMaxStatsRecords = 64;
inline constexpr std::size_t kMaxBotName = 32;

std::string FormatBotsStats(const std::vector<BotsStats>& stats);

/// The records of a text, or nothing (with `error` saying why) when any piece is not six fields
/// of a name and five whole numbers of 0 or more, a team is outside 0 to 3, a name repeats, or
/// the text is too long.
std::optional<std::vector<BotsStats>> ParseBotsStats(std::string_view text, std::string* error = nullptr);

/// Whether a name can travel in the text (not empty, short, no separators or control characters).
bool IsSendableBotName(std::string_view name);

}  // namespace arena
