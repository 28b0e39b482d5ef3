#pragma once
// One hit box of an enemy's body (tag "HitBox"): multiplies the damage of a round, knife or blast
// by its `damageMultiplyer` and hands it to the enemy's health. A head box (multiplier above 1)
// counts one headshot, in "TempHeadShots", on its first hit of a living enemy; later hits on the
// same box count none.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "core/hit_receiver.hpp"

#include <glm/glm.hpp>

namespace agents {

class EnemyAgentHealth;

class EnemyHitBox : public engine::Component, public weapons::HitReceiver {
 public:
  static constexpr const char* kTag = "HitBox";

  explicit EnemyHitBox(float multiplier = 1.0f) : damageMultiplyer(multiplier) {}

  float damageMultiplyer = 1.0f;

  /// Finds the enemy's health above this box and tags the object "HitBox".
  void on_create() override;
  void TakeHit(float damage, glm::vec3 from_position, int gun_id) override;

  bool IsHead() const { return damageMultiplyer > 1.0f; }
  /// Whether this box has already counted its headshot.
  bool HeadshotCounted() const { return headshot_counted_; }
  EnemyAgentHealth* Health() const;

 private:
  mutable engine::WeakRef<EnemyAgentHealth> health_;
  bool headshot_counted_ = false;
};

}  // namespace agents
