#pragma once
// The game modes of an arena room. Free-for-all is the only one-team mode: everyone fights
// everyone and nobody has a team.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kit {

enum class GameMode : std::int32_t { TDM = 0, FFA = 1, CTF = 2, DM = 3 };

/// The mode of a stored or received number; nothing outside the enumeration.
constexpr std::optional<GameMode> game_mode_from_int(std::int64_t value) {
  if (value < 0 || value > 3) return std::nullopt;
  return static_cast<GameMode>(value);
}

/// The enumeration name ("TDM", "FFA", "CTF", "DM").
constexpr std::string_view game_mode_enum_name(GameMode mode) {
  switch (mode) {
    case GameMode::TDM: return "TDM";
    case GameMode::FFA: return "FFA";
    case GameMode::CTF: return "CTF";
    case GameMode::DM: return "DM";
  }
  return "TDM";
}

constexpr bool is_one_team_mode(GameMode mode) { return mode == GameMode::FFA; }

}  // namespace kit
