#pragma once
// The kit's game settings: the ammunition type, the firing options, the effect switches, the local
// player's identity and the weapon table. One class-wide instance (`Instance()`), reset with the
// game's other class-wide values, so a fire-mode change holds until the game restarts.
#include "core/kv_team.hpp"
#include "core/gun_types.hpp"
#include "core/kv_gun_info.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

/// The player's class (arena); the campaign always plays Assault.
enum class PlayerClass : std::int32_t { Assault = 0, Recon = 1, Support = 2, Engineer = 3 };

struct kv_GameSettings {
  weapons::AmmunitionType AmmoType = weapons::AmmunitionType::Bullets;
  /// Guns fire by themselves when the aim rests on a target.
  bool AutoFire = false;
  bool CanFireWhileRunning = false;
  bool ChatOpen = false;
  bool BulletTracer = true;
  bool ShowBlood = true;
  bool SelfGrenadeDamage = false;
  /// Indexed by GunID.
  std::vector<weapons::kv_GunInfo> Weapons;

  PlayerClass playerClass = PlayerClass::Assault;
  /// The local player as the room knows it (offline: fixed stand-ins).
  std::string LocalPlayerName = "Player";
  std::int32_t LocalViewID = 1;
  Team LocalTeam = Team::None;
  /// The room's one-team mode (free-for-all).
  bool OneTeamMode = false;
  /// The match is waiting for players (the gun manager blocks every weapon).
  bool WaitingForPlayers = false;
  /// Names of the room's players (offline: none).
  std::vector<std::string> RoomPlayers;

  std::string LocalTeamName() const { return std::string(team_name(LocalTeam)); }

  /// The entry of `gun_id`; an identifier below 0 or past the end gives the first entry (and an
  /// empty table a default entry).
  const weapons::kv_GunInfo& GetGunInfo(int gun_id) const;
  /// The same entry, writable (the fire-mode switch rewrites its type); null for an empty table.
  weapons::kv_GunInfo* GunInfoRef(int gun_id);

  /// The class-wide settings.
  static kv_GameSettings& Instance();
  /// The settings a fresh game starts with (the weapon table of the gun set).
  static kv_GameSettings Defaults();
};

}  // namespace kit
