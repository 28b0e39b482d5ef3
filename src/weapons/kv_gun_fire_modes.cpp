// How each type of gun fires: the automatic, pistol, shotgun, sniper and burst rounds, the knife's
// strike, the grenade's throw, and the switch between fire modes.
#include "weapons/kv_gun.hpp"

#include "core/combat_rules.hpp"
#include "core/hit_receiver.hpp"
#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/physics.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_touch_controls.hpp"
#include "kit/kv_weapon_sync.hpp"
#include "kit/player_receivers.hpp"
#include "weapons/detail/gun_parts.hpp"
#include "weapons/effect_rotation.hpp"
#include "weapons/kv_bullet.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "weapons/kv_projectile.hpp"
#include "weapons/kv_weapon_animator.hpp"
#include "weapons/kv_weapon_switcher.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace weapons {

using detail::root_of;

// --- Firing ---

void kv_Gun::AutomaticFire() {
  // The clock is opened once per call; each pass then spends one round and moves nextFireTime on
  // by fire_rate(). The loop can therefore fire more than once in a call, and it ends when no pass
  // is due or the magazine is at zero.
  open_fire_clock(nextFireTime, now(), fire_rate(), frame_time());
  while (fire_pass_due(nextFireTime, now()) && bulletsLeft > 0) {
    OneShot();
    if (auto* a = animator_.get()) isAimed ? a->AimFire() : a->Fire();
    bulletsLeft -= 1;
    UpdateUI();
    nextFireTime += fire_rate();
    play_shell();
    recoil();
    shake();
    if (!isAimed) flash();
    // Tested after the decrement, so the shot that empties the magazine asks for the reload
    // itself. Reload only starts a routine and returns; the loop then ends because bulletsLeft is
    // 0.
    if (bulletsLeft == 0 && numberOfClips > 0 && AutoReload) Reload(0.2f);
  }
}

// One pass sends pelletsPerShot rounds through OneShot but takes a single round from the magazine.
// With 8 pellets and 6 rounds left, the pool is asked for eight bullets, bulletCount rises by 8
// and bulletsLeft falls to 5.
void kv_Gun::ShotgunFire() {
  open_fire_clock(nextFireTime, now(), fire_rate(), frame_time());
  while (fire_pass_due(nextFireTime, now()) && bulletsLeft > 0) {
    for (int i = 0; i < pelletsPerShot; ++i) OneShot();
    start_routine(PumpRoutine());
    if (auto* a = animator_.get()) a->Fire();
    shake();
    play_shell();
    nextFireTime += fire_rate();
    bulletsLeft -= 1;
    UpdateUI();
    recoil();
    if (!isAimed) flash();
    // PumpRoutine plays its sound delayForSecondFireSound after the shot; the reload delay adds
    // 0.3 seconds to that, so the pump is heard first.
    if (bulletsLeft == 0 && numberOfClips > 0 && AutoReload) Reload(delayForSecondFireSound + 0.3f);
  }
}

void kv_Gun::SniperFire() {
  open_fire_clock(nextFireTime, now(), fire_rate(), frame_time());
  while (fire_pass_due(nextFireTime, now()) && bulletsLeft > 0) {
    OneShot();
    if (auto* a = animator_.get()) a->Fire();
    start_routine(PumpRoutine());
    bulletsLeft -= 1;
    UpdateUI();
    nextFireTime += fire_rate();
    play_shell();
    recoil();
    // The head animation is optional: a controller without a "Sniper" state gives a negative index
    // and is left alone.
    if (auto* m = Manager())
      if (auto* head = m->HeadAnimator.get(); head && head->controller().state_index(0, "Sniper") >= 0)
        head->play("Sniper", 0, 0.0f);
    shake();
    if (!isAimed) flash();
    if (bulletsLeft == 0 && numberOfClips > 0 && AutoReload) Reload(delayForSecondFireSound + 0.2f);
  }
}

// ReloadSound3 doubles as the pump sound after a shot. DelaySource plays it when there is one,
// otherwise it goes through the gun's usual source.
engine::Routine kv_Gun::PumpRoutine() {
  co_await engine::wait_seconds(delayForSecondFireSound);
  if (!ReloadSound3) co_return;
  if (auto* delay = DelaySource.get()) delay->play_once(ReloadSound3);
  else play_on_source(ReloadSound3);
}

void kv_Gun::StartBurst() {
  // isBursting stays set from the first round until BurstRoutine finds the clock no longer behind,
  // so a call during a burst starts nothing.
  if (isBursting) return;
  start_routine(BurstRoutine());
}

// Fires up to roundsPerBurst rounds, pausing lagBetweenShots after each. The inner loop fires them
// and the outer loop settles the fire clock before the routine ends.
engine::Routine kv_Gun::BurstRoutine() {
  int counter = 0;
  open_fire_clock(nextFireTime, now(), fire_rate(), frame_time());
  while (true) {
    // This is the routine's one way out. On the first pass it means the gun is not due yet and no
    // round is fired; later it means the burst is over and the clock has caught up.
    if (nextFireTime >= now()) {
      isBursting = false;
      co_return;
    }
    while (true) {
      // counter is not reset, so further outer passes fire nothing and only advance the clock.
      // Take 3 rounds, a lag of 0.1, a rate of 0.25 and a clock at 10.0: shots at 10.01, 10.11 and
      // 10.21 lead to a check at 10.31, where the clock becomes 10.25, is still behind, and goes
      // to 10.5.
      if (counter >= roundsPerBurst || bulletsLeft <= 0) {
        nextFireTime += fire_rate();
        if (bulletsLeft <= 0 && numberOfClips > 0 && AutoReload) Reload(0.2f);
        break;
      }
      isBursting = true;
      OneShot();
      counter += 1;
      bulletsLeft -= 1;
      recoil();
      play_shell();
      UpdateUI();
      shake();
      flash();
      if (auto* a = animator_.get()) a->Fire();
      // The wait also follows the last round, so the end of the burst, and a reload it asks for,
      // come one lag after that shot.
      co_await engine::wait_seconds(lagBetweenShots);
    }
  }
}

// Refilled for each shot or throw, so a change of spread or of the table entry since the last one
// reaches the next projectile. Position is that of the root of the gun's hierarchy, not the
// muzzle, and the entry's Range is handed over as LifeTime.
void kv_Gun::FillBulletSettings() {
  BulletSettings.Damage = static_cast<float>(Info.Damage);
  BulletSettings.ImpactForce = static_cast<float>(impactForce);
  BulletSettings.MaxSpread = maxSpread;
  BulletSettings.Spread = spread;
  BulletSettings.Speed = bulletSpeed;
  BulletSettings.WeaponName = Info.Name;
  BulletSettings.Position = root_of(entity()).transform().position();
  BulletSettings.WeaponID = GunID;
  BulletSettings.isNetwork = false;
  BulletSettings.LifeTime = static_cast<float>(Info.Range);
}

void kv_Gun::OneShot() {
  firedFirstShot = true;
  bulletCount.get() += 1;

  FillBulletSettings();

  engine::Entity* cam = playerCamera_.get();
  const engine::Transform* gun_parent = transform().parent();
  const glm::vec3 cam_position = cam ? cam->transform().position() : transform().position();
  const glm::vec3 cam_forward = cam ? cam->transform().forward() : transform().forward();
  // The starting point is the camera, with the rotation of the gun's parent. This stands when the
  // aim ray hits nothing or hits something close to the muzzle.
  firePosition = cam_position;
  fireRotation = gun_parent ? gun_parent->rotation() : transform().rotation();

  glm::vec3 target = cam_forward * 100.0f;
  const auto hit = engine::Physics::of(engine()).cast_ray(cam_position, cam_forward, engine::Physics::kInfinity,
                                                         kit::kAimRayLayers, engine::QueryTriggers::Ignore);
  if (hit) {
    const glm::vec3 muzzle = muzzlePoint ? muzzlePoint.get()->transform().position() : transform().position();
    // Beyond 5 units the round leaves from the muzzle, turned towards the point under the camera's
    // centre, so it still goes where the player aims. Nearer than that, the offset between muzzle
    // and camera would turn the round sharply aside.
    if (glm::distance(hit->point, muzzle) > 5.0f) {
      firePosition = muzzle;
      fireRotation = look_rotation(hit->point - muzzle);
      target = hit->point;
    }
  }

  // A missing pool, or one that returns no entity, costs only the visible round: the crosshair,
  // the sync and the sound below still run, and the caller still takes the round from the
  // magazine.
  if (auto* pool = pool_.get())
    if (engine::Entity* round = pool->Spawn(BulletName, firePosition, fireRotation))
      if (auto* bullet = round->find<kv_Bullet>()) bullet->SetUp(BulletSettings);

  if (auto* c = crosshair_.get()) c->Pulse();
  // Sent once per OneShot, so a shotgun reports each pellet with its gun type and target.
  if (auto* sync = weaponSync_.get()) sync->Fired(Info.Type, target);

  if (Info.Type != GunType::Grenade && FireSound)
    if (auto* source = fireSource_.get()) {
      // A random spread between 1.0 and 1.5 keeps repeated shots from sounding identical.
      source->set_stereo_spread(engine().random().range(1.0f, 1.5f));
      source->play_once(FireSound);
    }
}

// Strikes along the camera's view as far as Info.Range and returns the length KnifeFire gave for
// the swing. The result is 0 when the fire clock is not due or there is no animator.
float kv_Gun::Knife_Fire(bool quickFire) {
  float length = 0.0f;
  open_fire_clock(nextFireTime, now(), fire_rate(), frame_time());
  while (fire_pass_due(nextFireTime, now())) {
    isFiring = true;
    alreadyKnife = true;
    start_routine(KnifeResetRoutine());

    engine::Entity* cam = playerCamera_.get();
    const glm::vec3 origin = cam ? cam->transform().position() : transform().position();
    const glm::vec3 forward = cam ? cam->transform().forward() : transform().forward();
    const auto hit = engine::Physics::of(engine()).cast_ray(origin, forward, static_cast<float>(Info.Range),
                                                           kit::kAimRayLayers, engine::QueryTriggers::Ignore);
    if (hit && hit->object) {
      engine::Entity& struck = *hit->object;
      const kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
      // An object with a HitReceiver takes its damage half a second later, through a weak
      // reference because it may vanish meanwhile. The tagged bodies below are damaged at once.
      if (struck.find<HitReceiver>())
        start_routine(DelayedHitRoutine(engine::WeakRef<engine::Entity>(&struck), static_cast<float>(Info.Damage)));
      if (struck.has_tag("BodyPart")) {
        if (auto* part = struck.find<kit::PlayerBodyPartReceiver>())
          part->GetDamage(static_cast<float>(Info.Damage), settings.LocalPlayerName, DamageCause::Player,
                          transform().position(), GunID);
      } else if (struck.has_tag("AI")) {
        // The whole-body receiver is asked first and the hit box only in its absence, so one of
        // the two takes the strike. dealt records that either was found, and blood is spawned only
        // then.
        bool dealt = false;
        if (auto* health = struck.find<kit::BotDamageReceiver>()) {
          health->GetDamage(Info.Damage, Info.Name, transform().position(), settings.LocalViewID, false,
                            settings.LocalTeam, false);
          dealt = true;
        } else if (auto* box = struck.find<kit::BotHitBoxReceiver>()) {
          box->GetDamage(Info.Damage, Info.Name, transform().position(), settings.LocalViewID, false,
                         settings.LocalTeam);
          dealt = true;
        }
        if (dealt)
          if (auto* pool = pool_.get()) pool->Spawn("blood", hit->point, from_up_to(hit->normal));
      }
    }

    if (auto* a = animator_.get()) length = a->KnifeFire(quickFire);
    if (auto* sync = weaponSync_.get()) sync->Fired(GunType::Knife, glm::vec3(0.0f));
    nextFireTime += fire_rate();
    recoil();
    shake();
    if (auto* c = crosshair_.get()) c->Pulse();
    isFiring = false;
  }
  return length;
}

// Started with each swing; alreadyKnife is thus held for half a second, while Knife_Fire itself
// clears isFiring before it returns.
engine::Routine kv_Gun::KnifeResetRoutine() {
  co_await engine::wait_seconds(0.5);
  isFiring = false;
  alreadyKnife = false;
}

engine::Routine kv_Gun::DelayedHitRoutine(engine::WeakRef<engine::Entity> struck, float damage) {
  co_await engine::wait_seconds(0.5);
  // The struck hit box may be gone by now (its soldier removed); then the strike is lost.
  engine::Entity* object = struck.get();
  if (!object || object->is_destroying()) co_return;
  if (auto* receiver = object->find<HitReceiver>()) receiver->TakeHit(damage, transform().position(), GunID);
}

// --- Throwing ---

void kv_Gun::GrenadeFire(bool fastFire) {
  // grenadeFired blocks a second throw from the moment one is accepted until LaunchProjectile
  // clears it. An empty hand with a reserve reloads instead of throwing, except on a quick throw,
  // which skips that step.
  if (grenadeFired || !FireRatePassed()) return;
  if (!fastFire && bulletsLeft == 0 && numberOfClips > 0) {
    Reload(1.0f);
    return;
  }
  isFiring = true;
  grenadeFired = true;
  if (ThrowByAnimation) {
    // The clock is set when the throw starts, not at the release. With an animator this method
    // returns after GrenadeThrow, without calling ThrowRelease itself.
    nextFireTime = now() + Info.FireRate;
    if (auto* a = animator_.get()) a->GrenadeThrow(fastFire);
    else {
      // Without an animator there is no release point to wait for.
      ThrowRelease(fastFire);
      if (!fastFire && bulletsLeft == 0 && numberOfClips > 0 && AutoReload) Reload(0.0f);
    }
    return;
  }
  start_routine(ThrowRoutine(fastFire));
}

// The timed throw: the grenade leaves after DelayFire, and a quick throw first adds the draw
// length because the hand has to come up.
engine::Routine kv_Gun::ThrowRoutine(bool fastFire) {
  nextFireTime = now() + Info.FireRate;
  weapons::kv_WeaponAnimator* a = animator_.get();
  const float t = a ? a->GrenadeThrow(fastFire) : DelayFire;
  co_await engine::wait_seconds(DelayFire + ((fastFire && a) ? a->DrawLength() : 0.0f));
  ThrowRelease(fastFire);
  if (!fastFire && bulletsLeft == 0 && numberOfClips > 0 && AutoReload) {
    // Waits out what is left of the throw before reloading. With DelayFire 0.4 and a throw of 1.2
    // the grenade leaves at 0.4 and the reload starts at 1.2. Without an animator t equals
    // DelayFire and the wait is zero.
    co_await engine::wait_seconds(std::max(0.0f, t - DelayFire));
    Reload(0.0f);
  }
}

void kv_Gun::ThrowRelease(bool /*fastFire*/) {
  // A random direction of length 10. The same spin goes to the local projectile and to
  // GrenadeFired, so both are given the same tumble.
  const glm::vec3 spin = engine().random().on_unit_sphere() * 10.0f;
  LaunchProjectile(spin);
  bulletsLeft = std::max(0, bulletsLeft - 1);
  UpdateUI();
  recoil();
  const glm::vec3 muzzle = muzzlePoint ? muzzlePoint.get()->transform().position() : transform().position();
  const engine::Transform* gun_parent = transform().parent();
  const glm::quat rotation = gun_parent ? gun_parent->rotation() : transform().rotation();
  if (auto* sync = weaponSync_.get()) sync->GrenadeFired(spread, muzzle, rotation, spin);
  isFiring = false;
}

void kv_Gun::LaunchProjectile(const glm::vec3& spin) {
  FillBulletSettings();
  firedFirstShot = true;

  const glm::vec3 muzzle = muzzlePoint ? muzzlePoint.get()->transform().position() : transform().position();
  const engine::Transform* gun_parent = transform().parent();
  const glm::quat rotation = gun_parent ? gun_parent->rotation() : transform().rotation();
  if (grenade.valid()) {
    engine::Entity& thrown = engine().spawn(grenade, muzzle, rotation);
    if (auto* body = thrown.find<engine::Body>()) body->set_angular_velocity(spin);
    if (auto* projectile = thrown.find<kv_Projectile>()) projectile->SetUp(BulletSettings);
  } else {
    engine::log::warn("Gun '{}' has no grenade template to throw", Info.Name);
  }
  // Cleared even when there was no template to spawn; otherwise GrenadeFire would refuse all later
  // throws.
  grenadeFired = false;
}

void kv_Gun::FastGrenadeFire(std::function<void()> callBack) {
  // The throw needs a routine, which is started only on a live gun. The callback is run either
  // way, so the caller learns that the gun is done.
  if (!is_live()) {
    if (callBack) callBack();
    return;
  }
  start_routine(FastGrenadeRoutine(std::move(callBack)));
}

engine::Routine kv_Gun::FastGrenadeRoutine(std::function<void()> callBack) {
  weapons::kv_WeaponAnimator* a = animator_.get();
  // The return must not come before the release, or putting the gun away would cancel the throw.
  const float release = DelayFire + (a ? a->DrawLength() : 0.0f);
  // The longer of the two times wins. With DelayFire 0.5 and a draw of 0.4 the release is at 0.9;
  // a ThrowDrawLength of 0.8 would be too short, so the routine waits 0.95.
  const float t = std::max(a ? a->ThrowDrawLength() : 0.0f, release + 0.05f);
  GrenadeFire(true);
  co_await engine::wait_seconds(t);
  // Moves one grenade from the reserve to the hand: a reserve of 3 and an empty hand become 2 and
  // 1.
  if (numberOfClips > 0) {
    numberOfClips -= 1;
    bulletsLeft += 1;
    UpdateUI();
  }
  // kv_GunManager passes OnReturnWeapon here, which brings the previous gun back. The hand then
  // stops its routines and goes inactive.
  if (callBack) callBack();
  stop_all_routines();
  entity().set_active(false);
}

// Shows the loaded projectile's models while an empty launcher reloads and hides them while it is
// empty and idle. With a round in the magazine nothing is touched.
void kv_Gun::HandModels() {
  if (bulletsLeft != 0) return;
  const bool shown = isReloading;
  for (auto& ref : OnAmmoLauncher)
    if (auto* o = ref.get()) o->set_active(shown);
  auto* sync = weaponSync_.get();
  // activeGrenade remembers the last state reported, so the sync hears of a change once and not on
  // each call.
  if (!shown && activeGrenade) {
    if (sync) sync->SetGrenadeShown(false);
    activeGrenade = false;
  } else if (shown && !activeGrenade) {
    if (sync) sync->SetGrenadeShown(true);
    activeGrenade = true;
  }
}

void kv_Gun::ChangeTypeFire() {
  if (!engine::Input::of(engine()).was_pressed("B")) return;
  const GunType next = next_fire_mode(Info.Type, CanAuto, CanSemi, CanSingle);
  // Info is the gun's own copy of the table entry, so the mode is written to both; the table then
  // keeps it for whoever reads the entry next.
  if (kv_GunInfo* entry = kit::kv_GameSettings::Instance().GunInfoRef(GunID)) entry->Type = next;
  // Compared before Info.Type is overwritten, since afterwards the two would be equal in every
  // case.
  const bool switched = next != Info.Type;
  Info.Type = next;
  if (!interface_) interface_ = kit::kv_PlayerInterface::Find(engine());
  if (auto* ui = interface_.get(); ui && ui->HasFireModeText()) ui->SetFireModeText(std::string(fire_mode_text(next)));
  AnnounceFireMode(switched);
  if (auto* m = Manager()) m->PlaySound(0);
}

// Reads the mode from Info.Type, so a caller must store the new mode first. An empty message shows
// nothing.
void kv_Gun::AnnounceFireMode(bool switched) {
  if (!interface_) interface_ = kit::kv_PlayerInterface::Find(engine());
  const std::string line = fire_mode_message(Info.Type, Info.Name, switched);
  if (auto* ui = interface_.get(); ui && !line.empty()) ui->ShowLeftMessage(line);
}

}  // namespace weapons
