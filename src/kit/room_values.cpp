/*
 * Checks room and player property values, answering a message that describes the problem, or
 * nullopt when the value passes. The two public checks choose a rule by key, then use wrong_kind
 * to test the type or int_in to test type and range. An empty value or an unlisted key passes.
 */
#include "kit/room_values.hpp"

#include "kit/bot_skill.hpp"
#include "kit/kv_game_mode.hpp"
#include "core/kv_team.hpp"
#include "kit/room_keys.hpp"

#include <fmt/format.h>

namespace kit {
namespace {

using engine::net::NetValue;
using engine::net::ValueKind;

std::optional<std::string> wrong_kind(std::string_view key, const NetValue& value, ValueKind expected) {
  if (engine::net::kind_of(value) == expected) return std::nullopt;
  return fmt::format("\"{}\" must be a {}, not {}", key, engine::net::kind_name(expected), engine::net::describe(value));
}

std::optional<std::string> int_in(std::string_view key, const NetValue& value, int min, int max) {
  if (auto problem = wrong_kind(key, value, ValueKind::Int)) return problem;
  // The kind test above has to come first, because the result of as_int is dereferenced without a
  // check of its own.
  const int v = *engine::net::as_int(value);
  // Both bounds are allowed values: a "Level" of 2 passes, while 3 gives the message "Level" = 3
  // is outside 1 to 2.
  if (v < min || v > max) return fmt::format("\"{}\" = {} is outside {} to {}", key, v, min, max);
  return std::nullopt;
}

}  // namespace

std::optional<int> team_from_name(std::string_view name) {
  // Comparing with team_name keeps this the exact inverse of that function for the four teams
  // listed; a new team must be added to the list to be accepted.
  for (Team team : {Team::None, Team::Delta, Team::Recon, Team::All})
    if (team_name(team) == name) return static_cast<int>(team);
  return std::nullopt;
}

std::optional<std::string> player_value_problem(std::string_view key, const NetValue& value) {
  // Removing a key is always allowed.
  if (engine::net::kind_of(value) == ValueKind::Empty) return std::nullopt;
  if (key == room_keys::kTeam) {
    if (auto problem = wrong_kind(key, value, ValueKind::String)) return problem;
    if (!team_from_name(*engine::net::as_string(value)))
      return fmt::format("\"Team\" = {} names no team", engine::net::describe(value));
    return std::nullopt;
  }
  if (key == room_keys::kScore || key == room_keys::kKills || key == room_keys::kDeaths)
    return wrong_kind(key, value, ValueKind::Int);
  return std::nullopt;
}

std::optional<std::string> room_value_problem(std::string_view key, const NetValue& value) {
  if (engine::net::kind_of(value) == ValueKind::Empty) return std::nullopt;
  namespace k = room_keys;
  if (key == k::kTeam1Score || key == k::kTeam2Score) return wrong_kind(key, value, ValueKind::Int);
  if (key == k::kWithBots || key == k::kMatchEnded) return wrong_kind(key, value, ValueKind::Bool);
  if (key == k::kGameMode) return int_in(key, value, 0, 3);
  if (key == k::kLevel) return int_in(key, value, 1, 2);
  if (key == k::kScoreLimit) return int_in(key, value, 0, 100000);
  // The upper bound is 86400 seconds, one day; 0 must stay in range because it means no limit.
  if (key == k::kTimeLimit) return int_in(key, value, 0, 24 * 3600);
  if (key == k::kBotCount) return int_in(key, value, 0, kMaxRoomFighters);
  if (key == k::kBotSkill) return int_in(key, value, 0, kBotSkillCount - 1);
  if (key == k::kMatchStart) {
    if (auto problem = wrong_kind(key, value, ValueKind::Float)) return problem;
    if (!engine::net::as_float(value)) return std::string("\"MatchStart\" is not a number");
    return std::nullopt;
  }
  if (key == k::kWinner) return wrong_kind(key, value, ValueKind::String);
  return std::nullopt;
}

}  // namespace kit
