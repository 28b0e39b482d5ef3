#pragma once
// An explosion: when spawned it damages every character within its radius once (full at the
// centre, falling linearly to nothing at the radius), shakes the local player's camera when the
// player is inside it, and removes itself after a while.
#include "engine/component.hpp"
#include "core/kv_team.hpp"

#include <string>

namespace weapons {

enum class ExplosionType : int { Normal = 0, Shake = 1 };

class kv_Blast : public engine::Component {
 public:
  ExplosionType m_Type = ExplosionType::Normal;
  float explosionDamage = 50.0f;
  float explosionRadius = 50.0f;
  float DisappearIn = 3.0f;
  int WeaponID = 0;
  bool isNetwork = false;
  bool isFromBot = false;
  int AIViewID = 0;
  std::string BotName;
  kit::Team AITeam = kit::Team::None;

  void AISetUp(int viewID, kit::Team team, std::string botName);
  /// Damage for a target at `distance` (0 outside the radius).
  int DamageAt(float distance) const;
  /// Deals the damage now (done once, when the explosion starts).
  void Explode();
  bool exploded() const { return exploded_; }

  void on_start() override;

 private:
  bool exploded_ = false;
};

}  // namespace weapons
