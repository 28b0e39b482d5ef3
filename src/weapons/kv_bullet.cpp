/*
 * Flies one reusable round and applies what it strikes. SetUp arms it from its current transform,
 * on_frame then moves it and casts a ray along each step, and the first hit goes to OnHit, which
 * picks damage and marks by the struck object's tag. A hit or the end of LifeRoutine only
 * deactivates the entity, so the same round can be armed again. AIFrom decides throughout whether
 * the round counts as a bot's or the local player's.
 */
#include "weapons/kv_bullet.hpp"
#include "weapons/weapon_templates.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/ray_hit.hpp"
#include "engine/physics/body.hpp"
#include "engine/renderables/trail.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/player_receivers.hpp"
#include "weapons/effect_rotation.hpp"
#include "core/hit_receiver.hpp"

namespace weapons {

// Place and rotate the entity before calling this, because the start point, velocity and spread
// are read from its transform. For a bot's round call AISetUp afterwards: this method clears the
// bot's name and resets the team and view ID.
void kv_Bullet::SetUp(const BulletData& info) {
  hasHit = false;
  AIFrom.clear();
  AIViewID = 0;
  AITeam = kit::Team::All;
  hitCount = 0;

  DirectionFrom = info.Position;
  isNetwork = info.isNetwork;
  OwnGunID = info.WeaponID;
  damage = info.Damage;
  impactForce = info.ImpactForce;
  maxInaccuracy = info.MaxSpread;
  variableInaccuracy = info.Spread;
  speed = info.Speed;
  GunName = info.WeaponName;
  AIViewID = kit::kv_GameSettings::Instance().LocalViewID;

  auto& random = engine().random();
  const float r1 = random.range(-maxInaccuracy, maxInaccuracy);
  const float r2 = random.range(-maxInaccuracy, maxInaccuracy);
  // Spread is a sideways speed added to the velocity, not an angle. With MaxSpread 2 and Spread
  // 0.5 each axis gets between -1 and 1 units per second, so a slower round strays further over
  // the same distance.
  direction = transform().transform_direction(glm::vec3(r1 * variableInaccuracy, r2 * variableInaccuracy, 1.0f));

  newPos = oldPos = transform().position();
  velocity = speed * transform().forward();

  if (!Trail) Trail = entity().find<engine::Trail>();
  if (auto* trail = Trail.get()) {
    // A reused round must not draw a line from where it last flew.
    trail->clear();
    trail->set_enabled(kit::kv_GameSettings::Instance().BulletTracer);
  }

  // Without this, the timer from the previous flight could switch the reused round off early.
  if (life_) stop_routine(life_);
  life_ = start_routine(LifeRoutine());
}

void kv_Bullet::AISetUp(std::string AIname, int viewID, kit::Team aiTeam) {
  AIFrom = std::move(AIname);
  AIViewID = viewID;
  AITeam = aiTeam;
}

engine::Routine kv_Bullet::LifeRoutine() {
  co_await engine::wait_seconds(kLifeTime);
  // Cleared before deactivating, so the next SetUp does not try to stop a routine that has already
  // ended.
  life_ = 0;
  entity().set_active(false);
}

void kv_Bullet::on_frame() {
  if (hasHit) return;
  const float dt = engine().clock().frame_seconds();
  oldPos = transform().position();
  newPos += (velocity + direction) * dt;
  // The ray covers the whole step, so no wall thinner than a step is ever skipped.
  const auto hit = engine::Physics::of(engine()).cast_segment(oldPos, newPos, HittableLayers, engine::QueryTriggers::Ignore);
  if (hit) {
    newPos = hit->point;
    transform().set_position(newPos);
    OnHit(*hit);
    hasHit = true;
    entity().set_active(false);
    return;
  }
  transform().set_position(newPos);
}

void kv_Bullet::OnHit(const engine::RayHit& hit) {
  // The round still ends here, since on_frame deactivates it whatever OnHit does.
  if (!hit.collider || !hit.object) return;
  engine::Entity& struck = *hit.object;
  const kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
  if (!pool_) pool_ = &weapons::effect_pool(engine());
  kit::kv_ObjectPool& pool = *pool_.get();

  // The factor keeps force times step length constant, so the push does not depend on the physics
  // rate: a step of 0.01 seconds doubles the force.
  if (!isNetwork)
    if (auto* body = hit.collider->attached_body(); body && !body->kinematic())
      body->add_force_at_position(transform().forward() * impactForce * (0.02f / engine().clock().physics_step_seconds()),
                                  hit.point);

  auto blood = [&] { pool.Spawn("blood", hit.point, from_up_to(hit.normal), &struck); };
  // The local player's round in a body: the HUD shows a hit marker.
  auto landed = [&] {
    if (!AIFrom.empty() || isNetwork) return;
    if (auto* crosshair = kit::kv_Crosshair::Find(engine())) crosshair->OnTargetHit(engine().clock().game_seconds());
  };
  auto decal = [&](const char* name) { pool.Spawn(name, hit.point, facing(hit.normal), &struck); };

  // The first matching tag wins, so the order matters for objects with several. A "Projectile" is
  // matched only to do nothing: without that empty branch it would fall through and receive a
  // decal.
  if (struck.has_tag("HitBox")) {
    // A remote copy only shows the shot.
    if (!isNetwork)
      if (auto* receiver = struck.find<HitReceiver>()) receiver->TakeHit(damage, DirectionFrom, OwnGunID);
    landed();
    if (settings.ShowBlood) blood();
  } else if (struck.has_tag("Projectile")) {
  } else if (struck.has_tag("BodyPart")) {
    // A bot's round is the bot's hit (and spares the bot's team mates); any other is the local player's.
    const bool from_bot = !AIFrom.empty();
    const auto* owner = struck.find_above<kit::PlayerSettingsInfo>();
    // When no owner is found the target does not count as a team mate, and the damage goes
    // through.
    const bool team_mate = from_bot && !settings.OneTeamMode && owner && owner->PlayerTeam() == AITeam;
    if (!isNetwork && !team_mate)
      if (auto* part = struck.find<kit::PlayerBodyPartReceiver>())
        part->GetDamage(damage, from_bot ? AIFrom : settings.LocalPlayerName,
                        from_bot ? DamageCause::Bot : DamageCause::Player, DirectionFrom, OwnGunID);
    landed();
    if (settings.ShowBlood) blood();
  } else if (struck.has_tag("AI")) {
    const engine::Entity* root = &struck;
    while (root->parent()) root = root->parent();
    // This compares names, so the name given to AISetUp must equal that of the bot's root entity.
    if (!AIFrom.empty() && AIFrom == root->name) return;  // a bot's round in its own body
    const kit::Team team = AIFrom.empty() ? settings.LocalTeam : AITeam;
    if (!isNetwork) {
      // Damage is cut to a whole number, 24.9 becoming 24. The hit box is tried only when the
      // struck object has no BotDamageReceiver, so one hit is not dealt twice.
      if (auto* health = struck.find<kit::BotDamageReceiver>())
        health->GetDamage(static_cast<int>(damage), GunName, DirectionFrom, AIViewID, !AIFrom.empty(), team, false);
      else if (auto* box = struck.find<kit::BotHitBoxReceiver>())
        box->GetDamage(static_cast<int>(damage), GunName, DirectionFrom, AIViewID, !AIFrom.empty(), team);
    }
    landed();
    blood();
  } else if (struck.has_tag("Player")) {
    // Only a bot's own, non-remote round can hurt this target; bots on the local player's team are
    // spared unless OneTeamMode is on.
    if (AIFrom.empty() || isNetwork) return;
    auto* receiver = struck.find_above<kit::PlayerDamageReceiver>();
    if (!receiver) return;
    if (!settings.OneTeamMode && AITeam == settings.LocalTeam) return;
    DamageData data;
    data.Damage = damage;
    data.Direction = DirectionFrom;
    data.From = AIFrom;
    data.Cause = DamageCause::Bot;
    data.Actor = -1;
    data.GunID = OwnGunID;
    receiver->GetDamage(data);
  } else if (struck.has_tag("Wood")) {
    hitCount += 1;
    decal("decalw");
  } else if (struck.has_tag("Concrete")) {
    hitCount += 2;
    decal("decalc");
  } else if (struck.has_tag("Metal")) {
    hitCount += 3;
    decal("decalm");
  } else if (struck.has_tag("Dirt")) {
    hasHit = true;
    decal("decals");
  } else if (struck.has_tag("Water")) {
    hasHit = true;
    decal("decalwt");
  } else {
    hitCount += 1;
    decal("decal");
  }
}

}  // namespace weapons
