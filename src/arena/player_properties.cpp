/*
 * Reads and writes the match's shared numbers and choices as network properties of players and of
 * the room. Reads go through int_of or a text lookup that falls back to a default, so callers need
 * no check for an absent key. Additions read the current value, add the amount and send the sum,
 * which is why add_own and SetTeamScore first check who is writing. The remaining functions turn
 * teams, modes and roles into display text or colours, and keep the player class in the
 * preferences.
 */
#include "arena/player_properties.hpp"

#include "arena/kv_game_texts.hpp"
#include "core/saved_keys.hpp"
#include "engine/log.hpp"
#include "kit/kv_game_data.hpp"
#include "kit/kv_networked_part.hpp"
#include "kit/kv_scoreboard.hpp"
#include "kit/room_keys.hpp"
#include "kit/room_values.hpp"

#include <fmt/format.h>

namespace arena {
namespace {

namespace k = kit::room_keys;
using engine::net::NetValue;

// An absent key and a value that does not convert to an integer both give 0, so a caller cannot
// tell them from a real zero.
int int_of(const engine::net::Properties& p, const char* key) {
  const NetValue* v = engine::net::find_property(p, key);
  return v ? engine::net::as_int(*v).value_or(0) : 0;
}

void add_own(engine::net::NetworkService& net, const engine::net::RoomPlayer& player, const char* key, int amount) {
  if (player.actor != net.local_actor()) {
    engine::log::error("\"{}\" of player {} is written by that player alone", key, player.actor);
    return;
  }
  // The writer's own copy already holds its earlier writes.
  const engine::net::RoomPlayer* now = net.player(player.actor);
  // Looks the player up again, since the caller's `player` may be an older copy. Two kills in a
  // row from 3 then give 4 and 5, not 4 twice. A player that is not found counts from 0.
  const int current = now ? int_of(now->properties, key) : 0;
  net.set_player_properties(player.actor, {{key, std::int32_t{current + amount}}});
}

}  // namespace

int PlayerProperties::GetPlayerScore(const RoomPlayer& player) { return int_of(player.properties, k::kScore); }
int PlayerProperties::GetKills(const RoomPlayer& player) { return int_of(player.properties, k::kKills); }
int PlayerProperties::GetDeaths(const RoomPlayer& player) { return int_of(player.properties, k::kDeaths); }

void PlayerProperties::PostScore(NetworkService& net, const RoomPlayer& player, int amount) {
  add_own(net, player, k::kScore, amount);
}
void PlayerProperties::PostKill(NetworkService& net, const RoomPlayer& player, int amount) {
  add_own(net, player, k::kKills, amount);
}
void PlayerProperties::PostDeaths(NetworkService& net, const RoomPlayer& player, int amount) {
  add_own(net, player, k::kDeaths, amount);
}

int PlayerProperties::GetRoomScore(const RoomState& room, kit::Team team) {
  if (team == kit::Team::Recon) return int_of(room.properties, k::kTeam2Score);
  if (team == kit::Team::Delta) return int_of(room.properties, k::kTeam1Score);
  return 0;
}

// Adds rather than sets: a score of 4 with amount 1 becomes 5.
void PlayerProperties::SetTeamScore(NetworkService& net, kit::Team team, int amount) {
  const RoomState* room = net.room();
  // Having no room, or a team without a score, is ignored silently; the logged error is kept for a
  // caller that is not the master.
  if (!room || (team != kit::Team::Delta && team != kit::Team::Recon)) return;
  if (!net.is_master()) {
    engine::log::error("the team scores are written by the master alone");
    return;
  }
  const char* key = team == kit::Team::Delta ? k::kTeam1Score : k::kTeam2Score;
  net.set_room_properties({{key, std::int32_t{int_of(room->properties, key) + amount}}});
}

kit::Team PlayerProperties::GetPlayerTeam(const RoomPlayer& player) {
  const NetValue* v = engine::net::find_property(player.properties, k::kTeam);
  const auto text = v ? engine::net::as_string(*v) : std::nullopt;
  if (!text) return kit::Team::None;
  // A text that names no team becomes the enum value 0.
  return static_cast<kit::Team>(kit::team_from_name(*text).value_or(0));
}

void PlayerProperties::SetPlayerTeam(NetworkService& net, kit::Team team) {
  if (!net.in_room()) return;
  net.set_player_properties(net.local_actor(), {{k::kTeam, std::string(kit::team_name(team))}});
}

bool PlayerProperties::isTeamMate(const NetworkService& net, const RoomPlayer& player) {
  // Must come before the team comparison, because in a one-team mode equal team values do not make
  // players allies.
  if (kit::is_one_team_mode(kit::room_game_mode(net))) return false;
  const RoomPlayer* me = net.local_player();
  // With no local player the answer is false. The local player counts as their own mate, and two
  // players who both read as None match as well.
  return me && GetPlayerTeam(player) == GetPlayerTeam(*me);
}

// The pointers refer into `room.players`, so they are valid only while that room's list stays
// unchanged.
std::vector<const engine::net::RoomPlayer*> PlayerProperties::GetPlayersInTeam(const RoomState& room, kit::Team team) {
  std::vector<const RoomPlayer*> out;
  for (const RoomPlayer& p : room.players)
    if (GetPlayerTeam(p) == team) out.push_back(&p);
  return out;
}

std::string PlayerProperties::GetTeamName(kit::Team team) {
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  if (team == kit::Team::Recon) return data.Team2Name;
  if (team == kit::Team::Delta) return data.Team1Name;
  // Any team other than Recon and Delta gets this neutral name, and white in GetTeamColor.
  return "Global";
}

glm::vec4 PlayerProperties::GetTeamColor(kit::Team team) {
  const kit::kv_GameData& data = kit::kv_GameData::Instance();
  if (team == kit::Team::Recon) return data.Team2Color;
  if (team == kit::Team::Delta) return data.Team1Color;
  return glm::vec4(1.0f);
}

std::string PlayerProperties::NickNameAndRole(const RoomPlayer& player) {
  const std::string name = kit::escape_markup(player.nickname);
  const NetValue* role = engine::net::find_property(player.properties, k::kUserRole);
  // An empty value is treated like a missing role, so no empty bold tag is put before the name.
  if (!role || engine::net::kind_of(*role) == engine::net::ValueKind::Empty) return name;
  std::string text;
  if (auto s = engine::net::as_string(*role)) text = *s;
  else if (auto i = engine::net::as_int(*role)) text = std::to_string(*i);
  else text = engine::net::describe(*role);
  // Both texts are escaped before the tags go around them, so this bold pair is the only live
  // markup. The arguments are numbered: name "Ann" and role "Admin" give "<b>Admin</b> Ann".
  return fmt::format("<b>{1}</b> {0}", name, kit::escape_markup(text));
}

std::string PlayerProperties::GetName(kit::GameMode mode) {
  switch (mode) {
    case kit::GameMode::TDM: return std::string(kv_GameTexts::TDM);
    case kit::GameMode::FFA: return std::string(kv_GameTexts::FFA);
    case kit::GameMode::CTF: return std::string(kv_GameTexts::CTF);
    case kit::GameMode::DM: break;
  }
  // DM, and any value without a case above, falls back to the enum's own name.
  return std::string(kit::game_mode_enum_name(mode));
}

void PlayerProperties::SavePlayerClass(engine::Prefs& prefs, kit::PlayerClass value) {
  // The class is saved as its number, so reordering PlayerClass would change what existing saves
  // mean.
  core::keys::kPlayerClass.write(prefs, static_cast<int>(value));
}

kit::PlayerClass PlayerProperties::GetSavePlayerClass(const engine::Prefs& prefs) {
  return static_cast<kit::PlayerClass>(core::keys::read_player_class(prefs));
}

}  // namespace arena
