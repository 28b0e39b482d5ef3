/*
 * Carries a thrown projectile from launch to blast. SetUp copies the shot's data, sets the body
 * moving and, unless OnHit is set, starts the countdown; on_contact is the other trigger and acts
 * only with OnHit. Both end in GoOff, which spawns the explosion at most once and passes on who
 * threw it. OnHit must therefore be set before SetUp, and AISetUp must run before the projectile
 * goes off.
 */
#include "weapons/kv_projectile.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/body.hpp"
#include "kit/kv_game_settings.hpp"
#include "weapons/effect_rotation.hpp"
#include "weapons/incendiary_area.hpp"
#include "weapons/kv_blast.hpp"

namespace weapons {

void kv_Projectile::SetUp(const BulletData& s) {
  damage = s.Damage;
  impactForce = s.ImpactForce;
  speed = s.Speed;
  ID = s.WeaponID;
  mName = s.WeaponName;
  isNetwork = s.isNetwork;
  direction = transform().forward();
  velocity = speed * transform().forward();
  // The body gets one unit of speed more than `velocity` holds, because the unit-long forward is
  // added once more: a speed of 75 leaves at 76.
  if (auto* body = entity().find<engine::Body>()) body->set_velocity(velocity + direction);
  if (!OnHit) start_routine(Countdown());
}

void kv_Projectile::AISetUp(int viewID, kit::Team team, std::string botName) {
  AIViewID = viewID;
  AITeam = team;
  BotName = std::move(botName);
  AIFrom = true;
}

// The wait comes before the first decrement, so a TimeToExploit of 3 goes 2, 1, 0 and ends after
// three seconds; 0 or less still waits one second.
engine::Routine kv_Projectile::Countdown() {
  co_await engine::wait_seconds(1.0);
  while (true) {
    TimeToExploit -= 1;
    if (TimeToExploit <= 0) {
      GoOff(transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      engine().destroy(entity());
      co_return;
    }
    co_await engine::wait_seconds(1.0);
  }
}

void kv_Projectile::GoOff(const glm::vec3& position, const glm::quat& rotation) {
  if (exploded_) return;
  // Set before the template check, so a projectile without an explosion also counts as exploded.
  exploded_ = true;
  if (!explosion.valid()) return;
  engine::Entity& blast_object = engine().spawn(explosion, position, rotation);
  const kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
  if (m_Type == ProjectileType::Grenade) {
    if (auto* blast = blast_object.find<kv_Blast>()) {
      blast->isNetwork = isNetwork;
      blast->WeaponID = ID;
      blast->explosionDamage = damage;
      blast->AIViewID = settings.LocalViewID;
      if (AIFrom) blast->AISetUp(AIViewID, AITeam, BotName);
    }
  } else if (m_Type == ProjectileType::Molotov) {
    if (auto* area = blast_object.find<IncendiaryArea>())
      area->SetUpIncendiary(AIFrom ? BotName : settings.LocalPlayerName, isNetwork);
  }
}

void kv_Projectile::on_contact(const engine::Collision& collision) {
  if (!OnHit || exploded_) return;
  if (collision.entity && collision.entity->has_tag("Projectile")) return;
  const glm::vec3 point = collision.contacts.empty() ? collision.point : collision.contacts.front().point;
  const glm::vec3 normal = collision.contacts.empty() ? collision.normal : collision.contacts.front().normal;
  engine().destroy(entity());
  // The explosion faces out of the struck surface: forward turned onto the contact normal.
  GoOff(point, facing(normal));
  if (collision.body && !collision.body->kinematic())
    collision.body->add_force(transform().forward() * impactForce, engine::ForceMode::Impulse);
}

}  // namespace weapons
