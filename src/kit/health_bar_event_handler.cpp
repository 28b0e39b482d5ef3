/*
 * Polls the watched bar each frame and takes at most one branch, death first; on_frame moves
 * lastHealth only when it announces a rise or fall.
 */
#include "kit/health_bar_event_handler.hpp"

#include "engine/entity.hpp"
#include "kit/health_bar.hpp"

namespace kit {

void HealthBarEventHandler::on_start() {
  if (!healthBar) healthBar = entity().find<HealthBar>();
  if (const HealthBar* bar = healthBar.get()) curHealth = lastHealth = bar->GetCurrentHealth();
}

void HealthBarEventHandler::on_frame() {
  const HealthBar* bar = healthBar.get();
  if (!bar) return;
  curHealth = bar->GetCurrentHealth();
  // A drop from 30 to 0 raises OnDeath now and OnHealthDecrease on the next frame, because
  // lastHealth is still 30.
  if (curHealth <= 0.0f && !isDead) {
    OnDeath.invoke();
    isDead = true;
  } else if (curHealth > lastHealth && curHealth != 0.0f) {
    OnHealthIncrease.invoke();
    OnHalthChange.invoke();
    isDead = false;
    lastHealth = curHealth;
  } else if (curHealth < lastHealth) {
    OnHealthDecrease.invoke();
    OnHalthChange.invoke();
    ++hitsCount;
    lastHealth = curHealth;
  } else if (curHealth == bar->GetDefaultHealth() && hitsCount >= 1) {
    // Reached at the earliest one frame after a rise to full, once lastHealth has caught up.
    OnHealthRestored.invoke();
    hitsCount = 0;
  }
}

}  // namespace kit
