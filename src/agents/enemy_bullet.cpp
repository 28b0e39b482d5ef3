/*
 * Carries one enemy round from creation to its end. Fire builds the entity with its component and
 * tracer, on_create fixes the raised damage and the starting point, and on_physics_step then
 * advances it by one ray per step. A hit, or a start inside a collider, goes through Deliver,
 * while a round that reaches its range is destroyed without striking. Both endings set spent_
 * first, so a later step does nothing.
 */
#include "agents/enemy_bullet.hpp"

#include "agents/enemy_rules.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "engine/renderables/mesh_view.hpp"
#include "kit/kv_player_damage.hpp"

#include <cmath>

namespace agents {
namespace {

engine::MaterialRef tracer_material() {
  // Built on the first call and shared by all rounds after it, so firing makes no new material.
  static const engine::MaterialRef material = [] {
    auto m = engine::make_material("EnemyTracer", "Unlit");
    m->set_color(glm::vec4(1.0f, 0.55f, 0.2f, 1.0f));
    m->set_color("_EmissionColor", glm::vec4(1.0f, 0.55f, 0.2f, 1.0f));
    return m;
  }();
  return material;
}

}  // namespace

EnemyBullet::EnemyBullet(float base_damage, const glm::vec3& dir, float flight_speed, float flight_range,
                         engine::Entity* from, int weapon_id)
    : baseDamage(base_damage),
      damage(base_damage),
      speed(flight_speed),
      range(flight_range),
      weaponId(weapon_id),
      shooter(from) {
  const float len = glm::length(dir);
  // A direction too short to normalise becomes +Z, which avoids dividing by zero.
  direction = len > 1e-6f ? dir / len : glm::vec3(0.0f, 0.0f, 1.0f);
}

EnemyBullet& EnemyBullet::Fire(engine::Engine& engine, const glm::vec3& origin, const glm::vec3& direction,
                               float base_damage, float speed, float range, engine::Entity* shooter,
                               int weapon_id) {
  engine.begin_batch();
  engine::Entity& object = engine.create_entity("EnemyBullet");
  object.layer = kit::kEffectLayer;
  // The position must be set before the component is added, because on_create reads it as the
  // round's origin.
  object.transform().set_position(origin);
  if (glm::length(direction) > 1e-6f) object.transform().look_at(origin + direction);
  auto& bullet = object.add<EnemyBullet>(base_damage, direction, speed, range, shooter, weapon_id);
  auto& tracer = object.add<engine::MeshView>();
  tracer.set_mesh(engine::Mesh::box(glm::vec3(0.03f, 0.03f, 0.6f)));
  tracer.assign_material(tracer_material());
  tracer.cast_shadows = false;
  engine.end_batch();
  return bullet;
}

void EnemyBullet::on_create() {
  // Computed from baseDamage, so the raise cannot compound: base 4 at slot 10 gives about 4.2.
  damage = raised_enemy_damage(baseDamage, enemy_level_slot(engine().prefs()));
  origin = transform().position();
}

void EnemyBullet::on_physics_step() {
  if (spent_) return;
  // A ray does not strike a shape it starts inside, so a muzzle already in the player's body (a
  // soldier at arm's length) or poking into a wall would fire through it. Whatever the round
  // starts in takes it.
  if (!checked_start_) {
    checked_start_ = true;
    if (engine::Collider* inside = StartsInside()) {
      engine::RayHit hit;
      hit.collider = inside;
      hit.object = &inside->entity();
      hit.point = transform().position();
      Deliver(hit);
      return;
    }
  }
  const float step = speed * engine().clock().frame_seconds();
  // Written as a negated test so that NaN is turned away too; a zero-length frame leaves the round
  // where it is.
  if (!(step > 0.0f) || !std::isfinite(step)) return;
  // The last step is cut to the range left: at speed 90, range 150 and 0.02 s steps, 83 steps
  // cover 149.4 m and the next reaches only 0.6 m.
  const float reach = std::min(step, range - travelled_);
  const glm::vec3 from = transform().position();
  const auto hit = engine::Physics::of(engine()).cast_ray(from, direction, reach, layerMask,
                                                        engine::QueryTriggers::Ignore);
  if (hit && hit->object) {
    Deliver(*hit);
    return;
  }
  transform().set_position(from + direction * reach);
  travelled_ += reach;
  // The small tolerance absorbs rounding in the summed distance.
  if (travelled_ >= range - 1e-4f) {
    spent_ = true;
    engine().destroy(entity());
  }
}

engine::Collider* EnemyBullet::StartsInside() const {
  const std::vector<engine::Collider*> around = engine::Physics::of(engine()).overlap_sphere(
      transform().position(), kStartRadius, layerMask, engine::QueryTriggers::Ignore);
  engine::Collider* found = nullptr;
  for (engine::Collider* collider : around) {
    if (!collider) continue;
    // The player first: he is the one a point-blank round is meant for.
    if (collider->entity().find_above<kit::kv_PlayerDamage>()) return collider;
    if (!found) found = collider;
  }
  return found;
}

void EnemyBullet::Deliver(const engine::RayHit& hit) {
  spent_ = true;
  transform().set_position(hit.point);
  // Measured from origin because travelled_ does not yet include the step that hit. With falloff
  // from 12 to 40 m and a floor of 0.4, a hit at 26 m deals 0.7 of the damage.
  const float dealt = fallen_off_damage(damage, glm::distance(origin, hit.point), falloff);
  if (auto* player = hit.object->find_above<kit::kv_PlayerDamage>()) {
    player->OnEnemyDamage(dealt, origin, weaponId);
  } else {
    hit.object->notify("Damage", dealt);
  }
  engine().destroy(entity());
}

}  // namespace agents
