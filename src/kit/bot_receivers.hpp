#pragma once
// What weapons call on the arena's bots (tag "AI"). The bot package implements these on its
// components; weapons find them by cross-casting from the struck object, so neither side needs the
// other's headers.
#include "core/kv_team.hpp"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Entity;
}

namespace kit {

/// A bot's health: takes damage from any weapon.
class BotDamageReceiver {
 public:
  virtual ~BotDamageReceiver() = default;
  /// `direction` is where the hit came from; `viewId` the attacker's view identifier.
  virtual void GetDamage(int damage, const std::string& weaponName, glm::vec3 direction, int viewId, bool fromBot,
                         Team team, bool headShot) = 0;
};

/// A bot's hit box, used when the struck object has no bot health.
class BotHitBoxReceiver {
 public:
  virtual ~BotHitBoxReceiver() = default;
  virtual void GetDamage(int damage, const std::string& weaponName, glm::vec3 direction, int viewId, bool fromBot,
                         Team team) = 0;
};

/// The bot agent above a bot's colliders: its team.
class BotIdentity {
 public:
  virtual ~BotIdentity() = default;
  virtual Team BotTeam() const = 0;
};

/// The enemy-mesh component of a character: the object whose skinned mesh is outlined.
class EnemyMeshSource {
 public:
  virtual ~EnemyMeshSource() = default;
  virtual engine::Entity* MainMesh() const = 0;
};

}  // namespace kit
