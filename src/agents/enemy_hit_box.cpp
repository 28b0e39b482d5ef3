/*
 * Passes hits on one body part up to the health component found above it, scaling the damage and
 * counting a head box's first hit on the way.
 */
#include "agents/enemy_hit_box.hpp"

#include "agents/enemy_agent_health.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"

namespace agents {

void EnemyHitBox::on_create() {
  entity().tag = kTag;
  health_ = entity().find_above<EnemyAgentHealth>();
}

EnemyAgentHealth* EnemyHitBox::Health() const {
  // Looks again whenever the weak reference is empty, so health missing at creation can still be
  // found.
  if (!health_) health_ = entity().find_above<EnemyAgentHealth>();
  return health_.get();
}

void EnemyHitBox::TakeHit(float damage, glm::vec3 from_position, int gun_id) {
  EnemyAgentHealth* health = Health();
  // Only a living enemy's head counts: shooting a body on the ground scores nothing.
  if (IsHead() && !headshot_counted_ && health && !health->IsDead()) {
    // Counted before ApplyDamage below, so a first head hit that kills still scores.
    headshot_counted_ = true;
    engine::Prefs& prefs = engine().prefs();
    core::keys::kTempHeadShots.write(prefs, core::keys::kTempHeadShots.read(prefs) + 1);
  }
  if (health) health->ApplyDamage(damage * damageMultiplyer, from_position, gun_id);
}

}  // namespace agents
