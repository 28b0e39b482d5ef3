#pragma once
// What weapons call on players: the body parts of networked players (tag "BodyPart"), the local
// player's damage handling (tag "Player"), and the room's players for blasts. Implemented by the
// player package; weapons find them by cross-casting.
#include "core/kv_team.hpp"
#include "core/damage_data.hpp"
#include "core/gun_types.hpp"

#include <glm/glm.hpp>

#include <string>

namespace kit {

/// A hit box on a player's body. It adds its own multiplier and hands a DamageData on.
class PlayerBodyPartReceiver {
 public:
  virtual ~PlayerBodyPartReceiver() = default;
  virtual void GetDamage(float damage, const std::string& from, weapons::DamageCause cause, glm::vec3 direction,
                         int gunId) = 0;
};

/// The player's damage handling: takes a described hit.
class PlayerDamageReceiver {
 public:
  virtual ~PlayerDamageReceiver() = default;
  virtual void GetDamage(const weapons::DamageData& damage) = 0;
};

/// The player settings of a player's character: name and team (found on the character's root).
class PlayerSettingsInfo {
 public:
  virtual ~PlayerSettingsInfo() = default;
  virtual std::string PlayerName() const = 0;
  virtual Team PlayerTeam() const = 0;
};

/// A player's character in the room (the local one too), as blasts reach it.
class NetworkedPlayer : public PlayerSettingsInfo {
 public:
  virtual bool IsLocalPlayer() const = 0;
  virtual glm::vec3 PlayerPosition() const = 0;
  virtual void GetDamage(const weapons::DamageData& damage) = 0;
};

}  // namespace kit
