#pragma once
// The arena's player and room properties: team, score, kills and deaths of every player, the two
// team scores of the room, the team names and colours, the modes' names and the saved player
// class. Reads never trust what arrived: a value of another kind reads as absent.
//
// One writer per key, so that no count is lost: a player's own "Score", "Kills" and "Deaths" are
// written only by that player's client, and the team scores only by the master. Each add reads
// the writer's own copy, which holds its earlier writes at once.
#include "engine/net/network_service.hpp"
#include "kit/kv_game_mode.hpp"
#include "kit/kv_game_settings.hpp"
#include "core/kv_team.hpp"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Prefs;
}

namespace arena {

struct PlayerProperties {
  using NetworkService = engine::net::NetworkService;
  using RoomPlayer = engine::net::RoomPlayer;
  using RoomState = engine::net::RoomState;

  static int GetPlayerScore(const RoomPlayer& player);
  static int GetKills(const RoomPlayer& player);
  static int GetDeaths(const RoomPlayer& player);
  /// Adds to the local player's own key (refused, logged, for anyone else).
  static void PostScore(NetworkService& net, const RoomPlayer& player, int amount);
  static void PostKill(NetworkService& net, const RoomPlayer& player, int amount);
  static void PostDeaths(NetworkService& net, const RoomPlayer& player, int amount);

  /// Recon: "Team2Score"; Delta: "Team1Score"; 0 when absent and for any other team.
  static int GetRoomScore(const RoomState& room, kit::Team team);
  /// Adds one to a team's room score; only the master writes it.
  static void SetTeamScore(NetworkService& net, kit::Team team, int amount = 1);

  /// From the "Team" text, exactly: "Delta", "Recon" or "All"; anything else is None.
  static kit::Team GetPlayerTeam(const RoomPlayer& player);
  /// The local player's team choice.
  static void SetPlayerTeam(NetworkService& net, kit::Team team);
  /// Whether `player` is on the local player's team. In free-for-all nobody is anybody's team mate.
  static bool isTeamMate(const NetworkService& net, const RoomPlayer& player);
  /// The room's players of a team, in the room's order.
  static std::vector<const RoomPlayer*> GetPlayersInTeam(const RoomState& room, kit::Team team);

  static std::string GetTeamName(kit::Team team);
  static glm::vec4 GetTeamColor(kit::Team team);
  /// The nickname, after "<b>role</b> " when the player has a "UserRole"; both with their markup
  /// characters escaped.
  static std::string NickNameAndRole(const RoomPlayer& player);
  static std::string GetName(kit::GameMode mode);

  static void SavePlayerClass(engine::Prefs& prefs, kit::PlayerClass value);
  static kit::PlayerClass GetSavePlayerClass(const engine::Prefs& prefs);
};

}  // namespace arena
