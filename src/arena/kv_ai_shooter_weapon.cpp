/*
 * Arms a bot's body with one of its guns and carries out its shots, reloads and grenade throws.
 * The controlling client picks the gun in on_start and announces it through SyncAIWeapon; until
 * that index is valid, firing does nothing. Fire checks the agent's aim and the attackTime clock,
 * spawns a round from the pool, and starts Reload when the magazine is empty. Each action is
 * repeated on the other clients by a remote call, whose rounds and grenades carry zero damage.
 * Rounds and grenades share m_BulletData, so it must be filled anew before each SetUp.
 */
#include "arena/kv_ai_shooter_weapon.hpp"
#include "weapons/weapon_templates.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/net/network_service.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/physics.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "arena/kv_ai_shooter_agent.hpp"
#include "kit/kv_network_events.hpp"
#include "kit/kv_object_pool.hpp"
#include "weapons/kv_bullet.hpp"
#include "weapons/kv_projectile.hpp"

#include <cmath>

namespace arena {
namespace {

using engine::net::NetArgs;
using engine::net::ValueKind;
using Senders = engine::net::NetObject::Senders;

engine::Entity& root_of(engine::Entity& e) {
  engine::Entity* r = &e;
  while (r->parent()) r = r->parent();
  return *r;
}

void look_at(engine::Entity& object, const glm::vec3& point) {
  // A point on top of the object gives no direction to turn to, so the old rotation is kept.
  if (glm::length(point - object.transform().position()) > 1e-4f) object.transform().look_at(point);
}

}  // namespace

const AIWeapon* kv_AIShooterWeapon::Weapon() const {
  // Callers get null until a gun has been chosen, and also when the body has no guns.
  if (WeaponID < 0 || WeaponID >= static_cast<int>(m_AIWeapons.size())) return nullptr;
  return &m_AIWeapons[static_cast<std::size_t>(WeaponID)];
}

engine::Transform& kv_AIShooterWeapon::FirePoint() {
  if (const AIWeapon* w = Weapon())
    if (engine::Entity* muzzle = w->FirePoint.get()) return muzzle->transform();
  return transform();
}

void kv_AIShooterWeapon::on_create() {
  AI = entity().find<arena::kv_AIShooterAgent>();
  Anim = entity().find_below<engine::Animator>(true);
  Pooling = &weapons::effect_pool(engine());
  engine::net::NetObject* view = NetView();
  if (!view) return;
  view->define_call(
      "SyncAIWeapon", {ValueKind::Int},
      [this](const engine::net::CallContext& c, const NetArgs& a) {
        // SyncAIWeapon returns false before changing anything, so a bad index leaves the current
        // gun in place and is only noted against the sender.
        if (!SyncAIWeapon(*engine::net::as_int(a[0])))
          Network().note_bad_input(c.sender, "SyncAIWeapon: gun index " + std::to_string(*engine::net::as_int(a[0])) +
                                                 " outside the body's " + std::to_string(m_AIWeapons.size()) + " guns");
      },
      Senders::Controller);
  view->define_call(
      "RpcFire", {ValueKind::Vec3, ValueKind::Vec3},
      [this](const engine::net::CallContext&, const NetArgs& a) { RpcFire(*engine::net::as_vec3(a[0]), *engine::net::as_vec3(a[1])); },
      Senders::Controller);
  view->define_call(
      "RpcReload", {}, [this](const engine::net::CallContext&, const NetArgs&) { start_routine(RpcReload()); },
      Senders::Controller);
  view->define_call(
      "FireGrenadeRPC", {ValueKind::Vec3, ValueKind::Vec3},
      [this](const engine::net::CallContext&, const NetArgs& a) {
        FireGrenadeRPC(*engine::net::as_vec3(a[0]), *engine::net::as_vec3(a[1]));
      },
      Senders::Controller);
}

void kv_AIShooterWeapon::on_enabled() {
  // The token is kept so that on_disabled can remove this subscription, whose callback captures
  // this object.
  enter_token_ = kit::kv_NetworkEvents::of(engine()).PlayerEnter.subscribe(
      [this](const engine::net::RoomPlayer& p) { OnPlayerConnected(p); });
}

void kv_AIShooterWeapon::on_disabled() { kit::kv_NetworkEvents::of(engine()).PlayerEnter.unsubscribe(enter_token_); }

void kv_AIShooterWeapon::on_start() {
  attackTime = engine().clock().game_seconds();
  const engine::net::NetObject* view = NetView();
  if (!view || !view->is_controlled_here()) return;
  if (m_AIWeapons.empty()) {
    // A body without guns cannot fight; it is a content error, not a reason to stop the match.
    engine::log::error("bot body \"{}\" has no guns to choose from", entity().name);
    return;
  }
  WeaponID = engine().random().range(0, static_cast<int>(m_AIWeapons.size()));
  // Sent to all, not just the others, because this client also needs SyncAIWeapon to fill the
  // magazine, show the gun and set the animator's gun type.
  view->call("SyncAIWeapon", engine::net::CallTarget::all(), {std::int32_t{WeaponID}});
}

bool kv_AIShooterWeapon::SyncAIWeapon(int index) {
  if (index < 0 || index >= static_cast<int>(m_AIWeapons.size())) return false;
  WeaponID = index;
  // Every gun is hidden before the chosen one is shown, so a second call with another index cannot
  // leave two visible.
  for (const AIWeapon& w : m_AIWeapons)
    if (engine::Entity* object = w.WeaponObject.get()) object->set_active(false);
  const AIWeapon& weapon = m_AIWeapons[static_cast<std::size_t>(index)];
  bullets = weapon.Bullets;
  if (engine::Entity* object = weapon.WeaponObject.get()) object->set_active(true);
  if (engine::Animator* anim = Anim.get()) anim->set_integer("GunType", static_cast<int>(weapon.Info().Type));
  return true;
}

void kv_AIShooterWeapon::OnPlayerConnected(const engine::net::RoomPlayer& player) {
  const engine::net::NetObject* view = NetView();
  // A newcomer missed the call made in on_start. Only the master answers, so the newcomer gets one
  // reply, and nothing is sent before a gun is chosen.
  if (!view || !IsMaster() || WeaponID == -1 || player.local) return;
  view->call("SyncAIWeapon", engine::net::CallTarget::one(player.actor), {std::int32_t{WeaponID}});
}

void kv_AIShooterWeapon::SetUpper(int state) {
  if (engine::Animator* anim = Anim.get()) anim->set_integer("UpperState", state);
}

void kv_AIShooterWeapon::FillBulletData(bool network) {
  // Dereferenced without a test: the caller must have checked that Weapon() is not null, as Fire
  // and RpcFire do. The fields written here are the same ones ThrowGrenade writes, so nothing from
  // an earlier grenade stays in a round's data.
  const AIWeapon& weapon = *Weapon();
  m_BulletData.Damage = network ? 0.0f : weapon.Damage;
  m_BulletData.isNetwork = network;
  m_BulletData.Position = transform().position();
  m_BulletData.WeaponID = weapon.GunID;
  m_BulletData.Spread = 2.0f;
  m_BulletData.MaxSpread = 3.0f;
  m_BulletData.Speed = 200.0f;
  m_BulletData.LifeTime = 10.0f;
  m_BulletData.WeaponName = weapon.Info().Name;
}

void kv_AIShooterWeapon::PlayFire(bool respect_enabled) {
  const AIWeapon& weapon = *Weapon();
  // The bot's own shot stays silent when its sound source is disabled, while a shot repeated from
  // another client ignores that setting. The muzzle flash plays in both cases.
  if (engine::SoundSource* source = FireSource.get(); source && (!respect_enabled || source->enabled())) {
    source->set_pitch(engine().random().range(0.85f, 1.1f));
    source->clip = weapon.FireAudio;
    source->play();
  }
  if (engine::ParticleEmitter* flash = weapon.MuzzleFlash.get()) flash->play();
}

void kv_AIShooterWeapon::Fire(FireReason reason) {
  arena::kv_AIShooterAgent* agent = AI.get();
  const AIWeapon* weapon = Weapon();
  const double now = engine().clock().game_seconds();
  // canFire is false from the last round until Reload ends, and attackTime holds the earliest
  // moment of the next shot.
  if (!agent || !canFire || agent->ObstacleBetweenTarget() || !weapon || now < attackTime) return;
  // Only a normal shot needs the target in front; a shot made on the move skips this test.
  if (reason == FireReason::Normal && !agent->playerInFront()) return;
  engine::Random& random = engine().random();

  // A grenade needs a distant target and more than five counted shots. The draw passes for 186 to
  // 199, 14 values of 200, so about 7 percent of the attempts that get this far throw one instead
  // of firing.
  if (Grenades > 0 && agent->TargetDistance() >= kGrenadeMinDistance && FollowingShoots > 5 &&
      random.range_inclusive(0, 199) > 185) {
    start_routine(ThrowGrenade(false, glm::vec3(0.0f), glm::vec3(0.0f)));
    attackTime = now + 3.3;
    return;
  }

  SetUpper(1);
  // Shots on the move are slower and uneven: with an AttackRate of 0.2 the next one comes after
  // 0.4 to 1.0 seconds instead of 0.2.
  attackTime = now + (reason == FireReason::OnMove ? random.range(2.0f * weapon->AttackRate, 5.0f * weapon->AttackRate)
                                                   : weapon->AttackRate);
  kit::kv_ObjectPool* pool = Pooling.get();
  engine::Entity* muzzle = weapon->FirePoint.get();
  const glm::vec3 from = muzzle ? muzzle->transform().position() : transform().position();
  engine::Entity* round = pool ? pool->Spawn(weapon->BulletName, from, root_of(entity()).transform().rotation()) : nullptr;
  bullet = round;
  if (round) {
    look_at(*round, agent->TargetPosition());
    FillBulletData(false);
    if (auto* b = round->find<weapons::kv_Bullet>()) {
      b->SetUp(m_BulletData);
      b->AISetUp(agent->AIName, ViewID(), agent->AITeam);
    }
  } else if (!warned_pool_) {
    // A missing round is logged once per weapon, not at every shot. The shot still counts: sound,
    // ammunition and the remote call go on below.
    warned_pool_ = true;
    engine::log::error("bot {}: the pool has no round \"{}\"", agent->AIName, weapon->BulletName);
  }
  PlayFire(true);
  bullets -= 1;
  FollowingShoots += 1;
  agent->OnShotFired();
  if (engine::net::NetObject* view = NetView())
    view->call("RpcFire", engine::net::CallTarget::others(), {from, agent->TargetPosition()});
  if (bullets <= 0) {
    // Blocks Fire at once, since Reload takes time and would otherwise be started again by the
    // next shot.
    canFire = false;
    start_routine(Reload());
  } else if (FollowingShoots > 5 && random.range_inclusive(0, 14) > 12) {
    // Ends a burst with a pause. After the sixth counted shot, 13 or 14 out of 0 to 14 passes,
    // about 13 percent, and up to 5 seconds are added to the normal delay. Resetting the count
    // also puts off the next grenade.
    attackTime += random.range(0.01f, 5.0f);
    FollowingShoots = 0;
  }
  isFiring_ = true;
}

void kv_AIShooterWeapon::RpcFire(const glm::vec3& position, const glm::vec3& look) {
  const AIWeapon* weapon = Weapon();
  if (!weapon) return;
  SetUpper(1);
  kit::kv_ObjectPool* pool = Pooling.get();
  // The identity rotation is only a start value; look_at turns the round toward the point the
  // shooter sent, so this client needs no aim of its own.
  engine::Entity* round = pool ? pool->Spawn(weapon->BulletName, position, glm::quat(1, 0, 0, 0)) : nullptr;
  bullet = round;
  if (round) {
    look_at(*round, look);
    FillBulletData(true);
    if (auto* b = round->find<weapons::kv_Bullet>()) b->SetUp(m_BulletData);
  }
  PlayFire(false);
}

engine::Routine kv_AIShooterWeapon::Reload() {
  if (engine::net::NetObject* view = NetView()) view->call("RpcReload", engine::net::CallTarget::others());
  co_await engine::wait_seconds(0.25);
  SetUpper(2);
  co_await PlayReloadSound();
  SetUpper(0);
  // The magazine is filled only after the waits, and canFire comes back last, so the bot cannot
  // shoot while reloading.
  if (const AIWeapon* weapon = Weapon()) bullets = weapon->Bullets;
  canFire = true;
}

engine::Routine kv_AIShooterWeapon::RpcReload() {
  SetUpper(2);
  co_await PlayReloadSound();
  SetUpper(0);
}

engine::Routine kv_AIShooterWeapon::PlayReloadSound() {
  const std::size_t sounds = Weapon() ? Weapon()->ReloadAudio.size() : 0;
  // The number of reload sounds sets the length of the reload, half a second each: three make 1.5
  // seconds, or 1.75 in Reload with its opening wait. With none it returns at once.
  for (std::size_t i = 0; i < sounds; ++i) co_await engine::wait_seconds(0.5);
}

glm::vec3 kv_AIShooterWeapon::GetVelocity(const glm::vec3& target) const {
  const glm::vec3 g = engine::Physics::of(engine()).gravity();
  const glm::vec3 d = target - transform().position();
  constexpr float kSpeedSquared = kThrowSpeed * kThrowSpeed;
  const float g2 = glm::dot(g, g);
  auto flat_throw = [&] {
    glm::vec3 flat(d.x, 0.0f, d.z);
    flat = glm::length(flat) > 1e-5f ? glm::normalize(flat) : transform().forward();
    // Raises the level unit direction by 0.7, a launch angle of about 35 degrees. This is the
    // throw used when no arc can be solved.
    flat.y = 0.7f;
    return flat * kThrowSpeed;
  };
  // Without gravity there is no arc: throw straight at it.
  if (g2 < 1e-8f) return glm::length(d) > 1e-5f ? glm::normalize(d) * kThrowSpeed : flat_throw();
  // Solves d = v*t + g*t*t/2 for a launch speed of kThrowSpeed, which is a quadratic in t squared.
  // A negative discriminant means the target is out of reach at that speed.
  const float b = glm::dot(d, g) + kSpeedSquared;
  const float discriminant = b * b - g2 * glm::dot(d, d);
  if (discriminant < 0.0f) return flat_throw();
  // The plus sign takes the longer flight, the high arc. With speed 20, gravity 10 and a target 30
  // away on the level, b is 400, the discriminant 70000 and t about 3.65, giving roughly 8.2
  // forward and 18.2 up.
  const float t = std::sqrt(2.0f * (b + std::sqrt(discriminant)) / g2);
  // Written as a negated test so that a NaN from the square root also falls back to the flat
  // throw.
  if (!(t > 1e-5f)) return flat_throw();
  return d / t - g * t / 2.0f;
}

engine::Routine kv_AIShooterWeapon::ThrowGrenade(bool networkCopy, glm::vec3 velocity, glm::vec3 forward) {
  SetUpper(2);
  if (engine::Animator* anim = Anim.get()) anim->set_trigger("Grenade");
  if (const AIWeapon* weapon = Weapon()) attackTime = engine().clock().game_seconds() + weapon->AttackRate;
  co_await engine::wait_seconds(0.7);
  if (!Grenade.valid()) co_return;
  // Fetched after the wait, because the agent may go away during those 0.7 seconds; the code below
  // has a fallback for a null agent.
  arena::kv_AIShooterAgent* agent = AI.get();
  engine::Entity* point = GrenadeFirePoint.get();
  const glm::vec3 from = point ? point->transform().position() : transform().position() + glm::vec3(0.0f, 1.6f, 0.0f);
  engine::Entity& grenade = engine().spawn(Grenade, from, root_of(entity()).transform().rotation());
  // Every client throws its own copy; only the deciding client's copy does damage.
  m_BulletData.Damage = networkCopy ? 0.0f : 100.0f;
  m_BulletData.isNetwork = networkCopy;
  m_BulletData.Position = transform().position();
  m_BulletData.WeaponID = 0;
  m_BulletData.Spread = 2.0f;
  m_BulletData.MaxSpread = 3.0f;
  m_BulletData.Speed = GrenadeSpeed;
  m_BulletData.LifeTime = 5.0f;
  m_BulletData.WeaponName = "Grenade";
  if (auto* projectile = grenade.find<weapons::kv_Projectile>()) {
    projectile->SetUp(m_BulletData);
    projectile->AISetUp(ViewID(), agent ? agent->AITeam : kit::Team::None, agent ? agent->AIName : std::string());
  }
  engine::Body* body = grenade.find<engine::Body>();
  auto spin = [&] {
    // The torque turns about the grenade's own right axis, so it tumbles end over end.
    if (body) body->add_torque(grenade.transform().right() * -5500.0f);
  };
  // A copy uses the velocity the thrower sent instead of solving its own arc, and returns before
  // the count and the remote call, so a throw is counted and announced once.
  if (networkCopy) {
    if (body) body->set_velocity(velocity);
    spin();
    look_at(grenade, grenade.transform().position() + forward);
    co_return;
  }
  const glm::vec3 target = agent ? agent->TargetPosition() : transform().position() + transform().forward() * 10.0f;
  const glm::vec3 launch = GetVelocity(target);
  if (body) body->set_velocity(launch);
  spin();
  // Sent as an offset from the grenade, not a point; the copy adds it to its own grenade's
  // position to face the same way.
  const glm::vec3 facing = target - grenade.transform().position();
  look_at(grenade, grenade.transform().position() + facing);
  Grenades -= 1;
  if (agent) agent->OnShotFired();
  if (engine::net::NetObject* view = NetView())
    view->call("FireGrenadeRPC", engine::net::CallTarget::others(), {launch, facing});
}

void kv_AIShooterWeapon::FireGrenadeRPC(const glm::vec3& velocity, const glm::vec3& forward) {
  start_routine(ThrowGrenade(true, velocity, forward));
}

}  // namespace arena
