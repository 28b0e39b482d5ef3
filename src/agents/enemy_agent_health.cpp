/*
 * Takes damage off an enemy's health and, once none is left, runs a single death sequence. Direct
 * calls and the "Damage" message meet in ApplyDamage, the message after its payload has been
 * turned into a float. A hit he survives is passed on to the agent on the same entity; a fatal one
 * goes to Die, which sets the flag that shuts out later hits.
 */
#include "agents/enemy_agent_health.hpp"

#include "agents/enemy_agent.hpp"
#include "agents/ragdoll.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "kit/health_bar.hpp"
#include "kit/kv_event_hub.hpp"

#include <any>
#include <optional>
#include <cmath>

namespace agents {
namespace {

// any_cast matches the exact type only, so each accepted type is tried in turn; a long or a string
// ends as nullopt.
std::optional<float> as_damage(const std::any& argument) {
  if (const auto* f = std::any_cast<float>(&argument)) return *f;
  if (const auto* d = std::any_cast<double>(&argument)) return static_cast<float>(*d);
  if (const auto* i = std::any_cast<int>(&argument)) return static_cast<float>(*i);
  return std::nullopt;
}

}  // namespace

EnemyAgentHealth::EnemyAgentHealth(float health) : Health(health), maxHealth(health) {
  expose_field("Health", Health);
  on_message("Damage", [this](const std::any& argument) {
    const auto damage = as_damage(argument);
    if (!damage) {
      engine::log::warn("EnemyAgentHealth on \"{}\": \"Damage\" without a number ignored", entity().name);
      return;
    }
    // The message carries no origin, so his own position stands in for it.
    ApplyDamage(*damage, transform().position());
  });
}

void EnemyAgentHealth::ApplyDamage(float damage, const glm::vec3& from_position, int gun_id) {
  if (dead_ || !std::isfinite(damage) || damage <= 0.0f) return;
  Health -= damage;
  if (Health <= 0.0f) {
    Die(from_position);
    return;
  }
  if (auto* agent = entity().find<EnemyAgent>()) agent->OnHit(from_position);
}

void EnemyAgentHealth::Die(const glm::vec3& from_position) {
  // Set before the calls below, so damage arriving while they run is ignored.
  dead_ = true;
  EnemyAgent* agent = entity().find<EnemyAgent>();
  if (agent) agent->ResetPose();  // standing parts do not overlap when they go loose

  if (auto* ragdoll = entity().find<Ragdoll>()) ragdoll->SetRagdoll(true, from_position, kDeathPush);
  kit::kv_EventHub::of(engine()).EnemyKilled.raise();
  if (auto* bar = entity().find<kit::HealthBar>()) bar->OnDeath();

  if (agent) agent->set_enabled(false);
  // The movement capsule goes too, so the falling parts and the player pass where he stood.
  if (auto* mover = entity().find<engine::CapsuleMover>()) mover->set_enabled(false);
  entity().notify("PlayDeathAnimation");

  if (corpseSeconds > 0.0f) engine().destroy(entity(), corpseSeconds);
}

}  // namespace agents
