#pragma once
// What a round, a knife or a blast calls on an enemy hit box (tag "HitBox"). The hit box is an
// engine::Component that also derives from this interface; weapons find it with
// `collider.entity().find<weapons::HitReceiver>()` (a cross-cast), so weapons need
// no compile-time knowledge of the enemy package.
#include <glm/vec3.hpp>

namespace weapons {

class HitReceiver {
 public:
  virtual ~HitReceiver() = default;

  /// Takes `damage` (before the hit box's own multiplier). `from_position` is where the hit came
  /// from (the shooter's gun or the blast centre), `gun_id` the catalogue gun identifier (-1 unknown);
  /// both are informational (hit reactions, ragdoll impulse) and may be ignored.
  virtual void TakeHit(float damage, glm::vec3 from_position, int gun_id) = 0;
};

}  // namespace weapons
