#pragma once
// Teams of an arena match; the campaign's player and soldiers carry none.
#include <cstdint>
#include <string_view>

namespace kit {

enum class Team : std::int32_t { None = 0, Delta = 1, Recon = 2, All = 3 };

/// The team's name as it travels ("None", "Delta", "Recon", "All").
constexpr std::string_view team_name(Team team) {
  switch (team) {
    case Team::Delta: return "Delta";
    case Team::Recon: return "Recon";
    case Team::All: return "All";
    case Team::None: break;
  }
  return "None";
}

}  // namespace kit
