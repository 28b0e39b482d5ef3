#include "weapons/kv_gun.hpp"
#include "weapons/weapon_templates.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/body.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/renderables/skinned_mesh_view.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_game_settings.hpp"
#include "kit/kv_gun_bob.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_player_sync.hpp"
#include "kit/kv_recoil.hpp"
#include "kit/kv_sway_smoother.hpp"
#include "kit/kv_touch_controls.hpp"
#include "weapons/kv_weapon_animator.hpp"
#include "kit/kv_weapon_sync.hpp"
#include "weapons/kv_weapon_switcher.hpp"
#include "kit/player_motion.hpp"
#include "kit/player_receivers.hpp"
#include "core/combat_rules.hpp"
#include "weapons/effect_rotation.hpp"
#include "core/hit_receiver.hpp"
#include "weapons/kv_bullet.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "weapons/kv_projectile.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace weapons {

engine::ResettableStatic<int> kv_Gun::bulletCount{0};
engine::ResettableStatic<bool> kv_Gun::firedFirstShot{false};

namespace {

engine::Entity& root_of(engine::Entity& object) {
  engine::Entity* o = &object;
  while (o->parent()) o = o->parent();
  return *o;
}

glm::vec3 move_towards(const glm::vec3& from, const glm::vec3& to, float max_step) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= max_step || length == 0.0f) return to;
  return from + d / length * max_step;
}

void set_outline(engine::Entity& mesh_object, float width, const glm::vec4& color) {
  auto* skinned = mesh_object.find<engine::SkinnedMeshView>();
  if (!skinned) return;
  for (std::size_t i = 0; i < 2 && i < skinned->material_count(); ++i) {
    engine::Material* m = skinned->material_at(i);
    m->set_float("_Outline", width);
    m->set_color("_OutlineColor", color);
  }
}

}  // namespace

// --- Small helpers ---

double kv_Gun::now() const { return engine().clock().game_seconds(); }
float kv_Gun::frame_time() const { return engine().clock().frame_seconds(); }
float kv_Gun::fire_rate() const { return effective_fire_rate(Info.FireRate); }

kit::PlayerMotion* kv_Gun::motion() const {
  if (motionOwner_.get()) return motion_;
  // Looked up at most once a frame while the rig has no controller (a bare test rig).
  const auto frame = engine().clock().frame_count();
  if (frame == motionLookupFrame_) return nullptr;
  motionLookupFrame_ = frame;
  motion_ = root_of(entity()).find_below<kit::PlayerMotion>(true);
  motionOwner_ = dynamic_cast<engine::Component*>(motion_);
  return motionOwner_.get() ? motion_ : nullptr;
}

bool kv_Gun::player_running() const {
  auto* m = motion();
  return m && m->IsRunning();
}

engine::Camera* kv_Gun::camera() const {
  auto* object = playerCamera_.get();
  return object ? object->find<engine::Camera>() : nullptr;
}

kv_GunManager* kv_Gun::Manager() const {
  if (auto* m = manager_.get()) return m;
  return entity().find_above<kv_GunManager>();
}

void kv_Gun::restore_fov() {
  if (auto* cam = camera()) cam->set_field_of_view(DefaultFog);
}

void kv_Gun::play_on_source(const engine::SoundClipRef& clip) {
  if (!clip) return;
  if (auto* source = source_.get()) source->play_once(clip);
}

void kv_Gun::shake() { kit::kv_EventHub::of(engine()).LocalShake.raise(ShakeIntense, 0.25f, 0.03f, isAimed); }

void kv_Gun::recoil() {
  if (auto* r = recoil_.get()) r->SetRecoil(RecoilAmount, RecoilSpeed);
}

void kv_Gun::flash() {
  if (auto* f = muzzleFlash.get()) {
    f->stop(true, engine::ParticleEmitter::StopBehavior::StopEmittingAndClear);
    f->play();
  }
}

void kv_Gun::play_shell() {
  if (auto* s = shell.get()) s->emit(1);
}

void kv_Gun::interrupt_reload() {
  if (isReloading) {
    inReloadMode = true;
    isReloading = false;
  }
  // The pending delay's routine is gone with the gun's routines.
  reloadPending_ = false;
}

// --- Set-up ---

void kv_Gun::Initialized() {
  if (isInitialized) return;
  engine::Entity& root = root_of(entity());
  gunBob_ = root.find_below<kit::kv_GunBob>(true);
  sway_ = root.find_below<kit::kv_SwaySmoother>(true);
  weaponSync_ = root.find_below<kit::kv_WeaponSync>(true);
  recoil_ = root.find_below<kit::kv_Recoil>(true);
  playerSync_ = root.find_below<kit::kv_PlayerSync>(true);
  pool_ = &weapons::effect_pool(engine());

  source_ = entity().find<engine::SoundSource>();
  if (!source_) source_ = &entity().add<engine::SoundSource>();
  // Fire sounds get a source of their own so that they layer over draw and reload sounds.
  std::vector<engine::SoundSource*> sources = entity().find_all<engine::SoundSource>();
  fireSource_ = sources.size() >= 2 ? sources[1] : &entity().add<engine::SoundSource>();

  crosshair_ = kit::kv_Crosshair::Find(engine());
  interface_ = kit::kv_PlayerInterface::Find(engine());
  if (auto* cam = entity().find_above<engine::Camera>()) playerCamera_ = &cam->entity();
  touch_ = kit::kv_TouchControls::Find(engine());
  autoFire_ = kit::kv_AutoFire::Find(engine());
  animator_ = entity().find<kit::kv_WeaponAnimator>();
  manager_ = entity().find_above<kv_GunManager>();

  DefaultSpreat = baseSpread;
  DefaultMaxSpread = maxSpread;
  spread = baseSpread;
  AmmoType = kit::kv_GameSettings::Instance().AmmoType;

  if (auto* c = crosshair_.get()) c->Unblock();
  Setup(false);
  isInitialized = true;
  isAimed = false;
}

void kv_Gun::Setup(bool initial) {
  bulletsLeft = bulletsPerClip;
  DefaultPos = transform().local_position;
  CurrentPos = DefaultPos;

  if (!playerCamera_)
    if (auto* cam = entity().find_above<engine::Camera>()) playerCamera_ = &cam->entity();
  if (auto* cam_object = playerCamera_.get()) {
    if (!cam_object->children().empty()) weaponCamera_ = cam_object->children().front()->find<engine::Camera>();
    if (auto* cam = cam_object->find<engine::Camera>()) DefaultFog = cam->field_of_view();
  }
  CurrentFog = DefaultFog;

  if (!initial) {
    if (auto* s = sway_.get()) DeafultSmoothSway = s->smoothness;
    if (AmmoType == AmmunitionType::Bullets) numberOfClips = numberOfClips * bulletsPerClip;
  }
  CanAim = true;
  Info = kit::kv_GameSettings::Instance().GetGunInfo(GunID);
}

void kv_Gun::on_create() { Initialized(); }

// --- Drawing and putting away ---

void kv_Gun::on_enabled() {
  Initialized();
  start_routine(PreviewRoutine());
  play_on_source(TakeSound);
  CanFire = false;
  UpdateUI();

  if (auto* a = animator_.get()) {
    start_routine(DrawRoutine(a->DrawWeapon()));
  } else {
    CanFire = true;
    CanAim = true;
    if (inReloadMode) Reload(0.2f);
  }

  auto& hub = kit::kv_EventHub::of(engine());
  ammoToken_ = hub.AmmoKit.subscribe([this](int b, int c, int p) { OnPickUpAmmo(b, c, p); });
  roundEndToken_ = hub.RoundEnd.subscribe([this] { OnRoundEnd(); });
  if (!touch_) touch_ = kit::kv_TouchControls::Find(engine());
  if (auto* t = touch_.get()) {
    fireTapToken_ = t->FireTap.subscribe([this] { OnFire(); });
    reloadTapToken_ = t->ReloadTap.subscribe([this] { OnReload(); });
  }

  if (auto* c = crosshair_.get()) {
    c->scale = CrossHairScale;
    switch (Info.Type) {
      case GunType::Shotgun: c->SetStyle(kit::kv_Crosshair::kShotgun); break;
      case GunType::Knife: c->SetStyle(kit::kv_Crosshair::kKnife); break;
      case GunType::Grenade: c->SetStyle(kit::kv_Crosshair::kGrenade); break;
      default: c->SetStyle(kit::kv_Crosshair::kNormal); break;
    }
  }
  if (auto* ui = interface_.get(); ui && ui->HasFireModeText()) ui->SetFireModeText(std::string(fire_mode_text(Info.Type)));
}

engine::Routine kv_Gun::DrawRoutine(float length) {
  co_await engine::wait_seconds(length);
  DrawComplete();
}

engine::Routine kv_Gun::PreviewRoutine() {
  co_await engine::wait_seconds(2.0);
  auto* switcher = kit::kv_WeaponSwitcher::Find(engine());
  auto* manager = Manager();
  if (!switcher || !manager) co_return;
  if (kv_Gun* current = manager->GetCurrentWeapon()) switcher->ShowPreview(current->Info.GunIcon);
}

void kv_Gun::DrawComplete() {
  CanFire = true;
  CanAim = true;
  if (inReloadMode) Reload(0.2f);
}

void kv_Gun::on_disabled() {
  auto& hub = kit::kv_EventHub::of(engine());
  hub.AmmoKit.unsubscribe(ammoToken_);
  hub.RoundEnd.unsubscribe(roundEndToken_);
  if (auto* t = touch_.get()) {
    t->FireTap.unsubscribe(fireTapToken_);
    t->ReloadTap.unsubscribe(reloadTapToken_);
  }
  ammoToken_ = roundEndToken_ = fireTapToken_ = reloadTapToken_ = 0;
  isAimed = false;
  restore_fov();
  interrupt_reload();
  // The routines that would clear these are gone; left set they would lock the gun for good.
  isBursting = false;
  alreadyKnife = false;
  grenadeFired = false;
  allowDrySound = true;
  isFiring = false;
}

void kv_Gun::DisableWeapon(bool isFastKill) {
  CanAim = false;
  interrupt_reload();
  CanFire = false;
  if (auto* a = animator_.get()) a->HideWeapon();
  if (auto* m = Manager()) m->HeadAnimation(0, 1.0f);
  restore_fov();
  if (!isFastKill) {
    stop_all_routines();
    isBursting = false;
    alreadyKnife = false;
    grenadeFired = false;
    allowDrySound = true;
  }
}

void kv_Gun::OnRoundEnd() { m_enable = false; }

// --- Per frame ---

void kv_Gun::on_frame() {
  if (!m_enable) return;
  HandleInput();
  Aiming();
  StateReport();
  SpreadStep();
  if (Info.Type == GunType::Grenade) HandModels();
  EmptyGunSwitch();
  TargetHighlight();
}

void kv_Gun::HandleInput() {
  const kit::kv_GameSettings& settings = kit::kv_GameSettings::Instance();
  if (settings.ChatOpen) return;
  if (!touch_) touch_ = kit::kv_TouchControls::Find(engine());
  if (!autoFire_) autoFire_ = kit::kv_AutoFire::Find(engine());
  kit::kv_TouchControls* touch = touch_.get();
  auto& input = engine::Input::of(engine());
  const bool fire_held = touch && touch->FireHeld();
  const bool auto_on = settings.AutoFire && autoFire_;
  // The automatic mode's sensor is an aid: a player who holds the button fires whatever it says.
  // A click that comes and goes within one frame still pulls the trigger once.
  const bool pulled = fire_held || (touch && input.touch_controls().fire_tap);
  const bool held = pulled && held_button_fires(Info.Type, input.touch_screen());

  if (auto_on) AutoFireStep(held);
  else if (held) PullTrigger(true);

  if (Info.Type != GunType::Knife && Info.Type != GunType::Grenade) isAimed = touch && touch->AimState() && m_CamAim();
  if (auto* c = crosshair_.get()) c->SetAiming(isAimed);

  if (input.was_pressed("R") && m_CanReload()) Reload(0.2f);
  if (Info.Type == GunType::Machinegun || Info.Type == GunType::Burst || Info.Type == GunType::Pistol) ChangeTypeFire();
  else if (input.was_pressed("B")) AnnounceFireMode(false);

  if (Info.Type == GunType::Knife || Info.Type == GunType::Grenade || auto_on) return;
  isFiring = fire_held && m_CanFire();
}

bool kv_Gun::m_CanFire() const {
  const bool may_run = kit::kv_GameSettings::Instance().CanFireWhileRunning || !player_running();
  return bulletsLeft > 0 && CanFire && !isReloading && may_run;
}

bool kv_Gun::m_CanReload() const {
  const bool ready = bulletsLeft < bulletsPerClip && numberOfClips > 0 && !player_running() && !isReloading;
  if (Info.Type == GunType::Knife) return ready && nextFireTime > now();
  return ready;
}

bool kv_Gun::m_CamAim() const { return CanAim && !player_running(); }

float kv_Gun::BaseSpread() const {
  auto* c = crosshair_.get();
  return (c && c->IsCrouching()) ? baseSpread * 0.5f : baseSpread;
}

bool kv_Gun::FireRatePassed() const { return fire_rate_passed(Info.FireRate, now(), nextFireTime); }

int kv_Gun::GetCompactClips() const { return compact_clips(numberOfClips, bulletsPerClip); }

void kv_Gun::UpdateUI() {
  if (!interface_) interface_ = kit::kv_PlayerInterface::Find(engine());
  if (auto* ui = interface_.get()) ui->UpdateWeapon({Info.Name, Info.Type, bulletsLeft, numberOfClips, AmmoType});
}

// --- Taps ---

void kv_Gun::OnFire() {
  if (!m_enable || kit::kv_GameSettings::Instance().ChatOpen) return;
  if (bulletsLeft <= 0 && !isReloading && Info.Type != GunType::Knife) play_on_source(DryFireSound);
  if (isReloading && (Info.Type == GunType::Sniper || Info.Type == GunType::Shotgun) && bulletsLeft >= 1)
    CancelReloading();
  if (!m_CanFire()) return;
  switch (Info.Type) {
    case GunType::Shotgun: ShotgunFire(); break;
    case GunType::Sniper: SniperFire(); break;
    case GunType::Pistol: AutomaticFire(); break;
    case GunType::Burst: StartBurst(); break;
    case GunType::Grenade:
      if (!grenadeFired) GrenadeFire(false);
      break;
    case GunType::Knife: Knife_Fire(false); break;
    case GunType::Machinegun: break;  // fires while the button is held
  }
}

void kv_Gun::OnReload() {
  if (!m_enable) return;
  if (m_CanReload()) Reload(0.2f);
}

void kv_Gun::AutoFireStep(bool held) {
  kit::kv_AutoFire* sensor = autoFire_.get();
  if (!sensor) return;
  // The sensor is asked every frame, so its charge runs as it always does.
  const bool sensed = sensor->ShouldFire();
  isFiring = sensed || held;
  if (isFiring) PullTrigger(held);
}

void kv_Gun::PullTrigger(bool by_hand) {
  if (bulletsLeft <= 0 && !isReloading && allowDrySound && Info.Type != GunType::Knife && DryFireSound) {
    allowDrySound = false;
    start_routine(DryLockRoutine());
    // The tap of a press has clicked already (OnFire); the lock still spaces the next click.
    if (!by_hand || !engine::Input::of(engine()).touch_controls().fire_tap) play_on_source(DryFireSound);
  }
  switch (Info.Type) {
    case GunType::Shotgun:
      if (m_CanFire()) ShotgunFire();
      break;
    case GunType::Sniper:
      if (m_CanFire()) SniperFire();
      break;
    case GunType::Burst:
      if (m_CanFire()) StartBurst();
      break;
    case GunType::Grenade:
      // The sensor never throws; a held button throws as the stock and the fire clock allow.
      if (by_hand && m_CanFire() && !grenadeFired) GrenadeFire(false);
      break;
    case GunType::Knife:
      if (m_CanFire() && !alreadyKnife) Knife_Fire(false);
      break;
    case GunType::Machinegun:
    case GunType::Pistol:
      if (m_CanFire()) AutomaticFire();
      break;
    default: engine::log::warn("Unknown gun type"); break;
  }
}

engine::Routine kv_Gun::DryLockRoutine() {
  co_await engine::wait_seconds(0.6);
  allowDrySound = true;
}

// --- Firing ---

void kv_Gun::AutomaticFire() {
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
    if (bulletsLeft == 0 && numberOfClips > 0 && AutoReload) Reload(0.2f);
  }
}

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
    if (auto* m = Manager())
      if (auto* head = m->HeadAnimator.get(); head && head->controller().state_index(0, "Sniper") >= 0)
        head->play("Sniper", 0, 0.0f);
    shake();
    if (!isAimed) flash();
    if (bulletsLeft == 0 && numberOfClips > 0 && AutoReload) Reload(delayForSecondFireSound + 0.2f);
  }
}

engine::Routine kv_Gun::PumpRoutine() {
  co_await engine::wait_seconds(delayForSecondFireSound);
  if (!ReloadSound3) co_return;
  if (auto* delay = DelaySource.get()) delay->play_once(ReloadSound3);
  else play_on_source(ReloadSound3);
}

void kv_Gun::StartBurst() {
  if (isBursting) return;
  start_routine(BurstRoutine());
}

engine::Routine kv_Gun::BurstRoutine() {
  int counter = 0;
  open_fire_clock(nextFireTime, now(), fire_rate(), frame_time());
  while (true) {
    if (nextFireTime >= now()) {
      isBursting = false;
      co_return;
    }
    while (true) {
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
      co_await engine::wait_seconds(lagBetweenShots);
    }
  }
}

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
  firePosition = cam_position;
  fireRotation = gun_parent ? gun_parent->rotation() : transform().rotation();

  glm::vec3 target = cam_forward * 100.0f;
  const auto hit = engine::Physics::of(engine()).cast_ray(cam_position, cam_forward, engine::Physics::kInfinity,
                                                         kit::kAimRayLayers, engine::QueryTriggers::Ignore);
  if (hit) {
    const glm::vec3 muzzle = muzzlePoint ? muzzlePoint.get()->transform().position() : transform().position();
    if (glm::distance(hit->point, muzzle) > 5.0f) {
      firePosition = muzzle;
      fireRotation = look_rotation(hit->point - muzzle);
      target = hit->point;
    }
  }

  if (auto* pool = pool_.get())
    if (engine::Entity* round = pool->Spawn(BulletName, firePosition, fireRotation))
      if (auto* bullet = round->find<kv_Bullet>()) bullet->SetUp(BulletSettings);

  if (auto* c = crosshair_.get()) c->Pulse();
  if (auto* sync = weaponSync_.get()) sync->Fired(Info.Type, target);

  if (Info.Type != GunType::Grenade && FireSound)
    if (auto* source = fireSource_.get()) {
      source->set_stereo_spread(engine().random().range(1.0f, 1.5f));
      source->play_once(FireSound);
    }
}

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
      if (struck.find<HitReceiver>())
        start_routine(DelayedHitRoutine(engine::WeakRef<engine::Entity>(&struck), static_cast<float>(Info.Damage)));
      if (struck.has_tag("BodyPart")) {
        if (auto* part = struck.find<kit::PlayerBodyPartReceiver>())
          part->GetDamage(static_cast<float>(Info.Damage), settings.LocalPlayerName, DamageCause::Player,
                          transform().position(), GunID);
      } else if (struck.has_tag("AI")) {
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
  if (grenadeFired || !FireRatePassed()) return;
  if (!fastFire && bulletsLeft == 0 && numberOfClips > 0) {
    Reload(1.0f);
    return;
  }
  isFiring = true;
  grenadeFired = true;
  if (ThrowByAnimation) {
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

engine::Routine kv_Gun::ThrowRoutine(bool fastFire) {
  nextFireTime = now() + Info.FireRate;
  kit::kv_WeaponAnimator* a = animator_.get();
  const float t = a ? a->GrenadeThrow(fastFire) : DelayFire;
  co_await engine::wait_seconds(DelayFire + ((fastFire && a) ? a->DrawLength() : 0.0f));
  ThrowRelease(fastFire);
  if (!fastFire && bulletsLeft == 0 && numberOfClips > 0 && AutoReload) {
    co_await engine::wait_seconds(std::max(0.0f, t - DelayFire));
    Reload(0.0f);
  }
}

void kv_Gun::ThrowRelease(bool /*fastFire*/) {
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
  grenadeFired = false;
}

void kv_Gun::FastGrenadeFire(std::function<void()> callBack) {
  if (!is_live()) {
    if (callBack) callBack();
    return;
  }
  start_routine(FastGrenadeRoutine(std::move(callBack)));
}

engine::Routine kv_Gun::FastGrenadeRoutine(std::function<void()> callBack) {
  kit::kv_WeaponAnimator* a = animator_.get();
  // The return must not come before the release, or putting the gun away would cancel the throw.
  const float release = DelayFire + (a ? a->DrawLength() : 0.0f);
  const float t = std::max(a ? a->ThrowDrawLength() : 0.0f, release + 0.05f);
  GrenadeFire(true);
  co_await engine::wait_seconds(t);
  if (numberOfClips > 0) {
    numberOfClips -= 1;
    bulletsLeft += 1;
    UpdateUI();
  }
  if (callBack) callBack();
  stop_all_routines();
  entity().set_active(false);
}

void kv_Gun::HandModels() {
  if (bulletsLeft != 0) return;
  const bool shown = isReloading;
  for (auto& ref : OnAmmoLauncher)
    if (auto* o = ref.get()) o->set_active(shown);
  auto* sync = weaponSync_.get();
  if (!shown && activeGrenade) {
    if (sync) sync->SetGrenadeShown(false);
    activeGrenade = false;
  } else if (shown && !activeGrenade) {
    if (sync) sync->SetGrenadeShown(true);
    activeGrenade = true;
  }
}

// --- Ammunition and reloads ---

void kv_Gun::Reload(float delay) {
  if (reloadPending_ || isReloading) return;
  if (!is_live()) return;
  reloadPending_ = true;
  start_routine(ReloadRoutine(delay));
}

engine::Routine kv_Gun::ReloadRoutine(float delay) {
  isAimed = false;
  CanFire = false;
  co_await engine::wait_seconds(delay);
  if (numberOfClips > 0 || inReloadMode) {
    isReloading = true;
    if (auto* a = animator_.get()) {
      if (Info.Type == GunType::Shotgun || SplitReloadAnimation) {
        // With whole magazines a round-by-round reload still fills the magazine for its one magazine.
        const int missing = bulletsPerClip - bulletsLeft;
        const int rounds = AmmoType == AmmunitionType::Clips ? std::max(0, missing)
                                                              : rounds_to_load(numberOfClips, bulletsPerClip, bulletsLeft);
        reloadPending_ = false;
        a->SplitReload(Info.ReloadTime, rounds);
        co_return;
      }
      a->Reload(Info.ReloadTime);
    }
    if (!SoundReloadByAnim) start_routine(ReloadSoundRoutine());
    if (AmmoType == AmmunitionType::Clips && !inReloadMode) numberOfClips = std::max(0, numberOfClips - 1);
    co_await engine::wait_seconds(Info.ReloadTime);
    if (AmmoType == AmmunitionType::Bullets) {
      const int n = rounds_to_load(numberOfClips, bulletsPerClip, bulletsLeft);
      bulletsLeft += n;
      numberOfClips -= n;
    } else {
      bulletsLeft = bulletsPerClip;
    }
  }
  UpdateUI();
  isReloading = false;
  CanAim = true;
  CanFire = true;
  inReloadMode = false;
  reloadPending_ = false;
}

engine::Routine kv_Gun::ReloadSoundRoutine() {
  const float t = Info.ReloadTime / 3.0f;
  kv_GunManager* manager = Manager();
  if (ReloadSound) {
    play_on_source(ReloadSound);
    if (manager) manager->HeadAnimation(1, t);
  }
  if (ReloadSound2) {
    if (Info.Type == GunType::Shotgun) {
      const int k = bulletsPerClip - bulletsLeft;
      for (int i = 0; i < k; ++i) {
        co_await engine::wait_seconds(t / static_cast<float>(k) + 0.025f);
        play_on_source(ReloadSound2);
      }
    } else {
      co_await engine::wait_seconds(t);
      play_on_source(ReloadSound2);
    }
  }
  if (ReloadSound3) {
    co_await engine::wait_seconds(t);
    play_on_source(ReloadSound3);
    if (manager) manager->HeadAnimation(2, t);
  }
  co_await engine::wait_seconds(0.65);
  if (manager) manager->HeadAnimation(0, t);
}

void kv_Gun::AddBullet(int bullets) {
  if (AmmoType == AmmunitionType::Bullets) numberOfClips -= bullets;
  bulletsLeft = std::min(bulletsPerClip, bulletsLeft + bullets);
  UpdateUI();
}

void kv_Gun::FinishReload() {
  if (AmmoType == AmmunitionType::Clips && !inReloadMode) numberOfClips = std::max(0, numberOfClips - 1);
  isReloading = false;
  CanAim = true;
  CanFire = true;
  inReloadMode = false;
  reloadPending_ = false;
  UpdateUI();
}

void kv_Gun::PlayReloadAudio(int part) {
  if (SoundReloadByAnim) return;
  switch (part) {
    case 0: play_on_source(ReloadSound); break;
    case 1: play_on_source(ReloadSound2); break;
    case 2: play_on_source(ReloadSound3); break;
    default: break;
  }
}

void kv_Gun::CancelReloading() {
  if (auto* a = animator_.get()) a->CancelReload();
}

void kv_Gun::OnPickUpAmmo(int bullets, int t_clips, int projectiles) {
  if (Info.Type == GunType::Knife) return;
  if (AmmoType == AmmunitionType::Bullets) {
    std::string message;
    if (Info.Type == GunType::Grenade) {
      numberOfClips += projectiles;
      message = fmt::format("+{0} {1}", projectiles, Info.Name);
    } else {
      const int n = bullets + t_clips * bulletsPerClip;
      numberOfClips += n;
      message = fmt::format("+{0} {1} Bullets", n, Info.Name);
    }
    if (!interface_) interface_ = kit::kv_PlayerInterface::Find(engine());
    if (auto* ui = interface_.get()) ui->ShowLeftMessage(std::move(message));
  } else if (numberOfClips < maxNumberOfClips) {
    numberOfClips = std::min(maxNumberOfClips, numberOfClips + t_clips);
  }
  UpdateUI();
}

void kv_Gun::ChangeTypeFire() {
  if (!engine::Input::of(engine()).was_pressed("B")) return;
  const GunType next = next_fire_mode(Info.Type, CanAuto, CanSemi, CanSingle);
  if (kv_GunInfo* entry = kit::kv_GameSettings::Instance().GunInfoRef(GunID)) entry->Type = next;
  const bool switched = next != Info.Type;
  Info.Type = next;
  if (!interface_) interface_ = kit::kv_PlayerInterface::Find(engine());
  if (auto* ui = interface_.get(); ui && ui->HasFireModeText()) ui->SetFireModeText(std::string(fire_mode_text(next)));
  AnnounceFireMode(switched);
  if (auto* m = Manager()) m->PlaySound(0);
}

void kv_Gun::AnnounceFireMode(bool switched) {
  if (!interface_) interface_ = kit::kv_PlayerInterface::Find(engine());
  const std::string line = fire_mode_message(Info.Type, Info.Name, switched);
  if (auto* ui = interface_.get(); ui && !line.empty()) ui->ShowLeftMessage(line);
}

// --- Aiming, state, spread, highlight ---

void kv_Gun::SetToAim() {
  transform().local_position = AimPosition;
  CurrentPos = AimPosition;
}

void kv_Gun::Aiming() {
  const float dt = frame_time();
  kit::kv_GunBob* bob = gunBob_.get();
  kit::kv_SwaySmoother* sway = sway_.get();
  float target_fog = DefaultFog;
  if (!isAimed || isReloading) {
    CurrentPos = DefaultPos;
    target_fog = DefaultFog;
    if (bob) bob->SetIntensity(1.0f);
    if (sway) {
      sway->smoothness = DeafultSmoothSway;
      sway->amount = sway->movementAmount;
    }
    maxSpread = DefaultMaxSpread;
    baseSpread = DefaultSpreat;
  } else {
    CurrentPos = AimPosition;
    target_fog = AimFog;
    if (bob) bob->SetIntensity(0.01f);
    if (sway) {
      sway->smoothness = DeafultSmoothSway * 2.5f;
      sway->amount = AimSwayAmount;
    }
    if (Info.Type == GunType::Sniper) {
      baseSpread = 0.01f;
      maxSpread = 0.01f;
    } else {
      baseSpread = DefaultSpreat * 0.5f;
      maxSpread = DefaultMaxSpread * 0.5f;
    }
  }
  CurrentFog = target_fog;

  const float step = dt * AimSmooth;
  if (useSmooth) transform().local_position = glm::mix(transform().local_position, CurrentPos, std::clamp(step, 0.0f, 1.0f));
  else transform().local_position = move_towards(transform().local_position, CurrentPos, step);

  if (auto* cam = camera(); cam && !BlockAimFoV) {
    auto* m = motion();
    const float goal = target_fog + (m ? m->RunFov() : 0.0f);
    const float k = std::clamp(useSmooth ? dt * AimSmooth * 3.0f : dt * AimSmooth, 0.0f, 1.0f);
    cam->set_field_of_view(cam->field_of_view() + (goal - cam->field_of_view()) * k);
  }
  if (bob) bob->SetAiming(isAimed);
}

void kv_Gun::StateReport() {
  auto* sync = playerSync_.get();
  if (!sync) return;
  PlayerFPState state;
  if (isFiring && !isReloading) state = isAimed ? PlayerFPState::FireAiming : PlayerFPState::Firing;
  else if (isAimed && !isReloading) state = PlayerFPState::Aiming;
  else if (isReloading) state = PlayerFPState::Reloading;
  else if (player_running() && !isAimed) state = PlayerFPState::Running;
  else state = PlayerFPState::Idle;
  FPState = state;
  sync->SetFPState(state);
}

void kv_Gun::SpreadStep() {
  auto* c = crosshair_.get();
  const bool crouching = c && c->IsCrouching();
  spread = spread_step(spread, isFiring, crouching, spreadPerSecond, decreaseSpreadPerSec, BaseSpread(), maxSpread);
}

void kv_Gun::EmptyGunSwitch() {
  if (numberOfClips != 0 || bulletsLeft != 0 || !onceShift) return;
  kv_GunManager* manager = Manager();
  // A switch or pickup under way is left to finish; the dry gun asks once it is over.
  if (!manager || !manager->CanSwich) return;
  if (manager->m_Current == 0 && is_dry_switch_primary(GunID)) {
    onceShift = false;
    twoShift = true;
    manager->SwitchNext();
  } else if (manager->m_Current == 1 && is_dry_switch_secondary(GunID)) {
    onceShift = false;
    twoShift = true;
    manager->SwitchPrevious();
  }
  const int slot = manager->m_Current;
  if (twoShift && ((slot == 0 && is_dry_switch_primary(GunID)) || (slot == 1 && is_dry_switch_secondary(GunID)))) {
    twoShift = false;
    manager->SwitchNext();
  }
}

void kv_Gun::TargetHighlight() {
  engine::Entity* cam = playerCamera_.get();
  if (!cam) return;
  const auto hit = engine::Physics::of(engine()).cast_ray(cam->transform().position(), cam->transform().forward(),
                                                         engine::Physics::kInfinity, kit::kAimRayLayers,
                                                         engine::QueryTriggers::Ignore);
  if (!hit || !hit->object) return;
  const glm::vec4 enemy_color = parse_html_color(kEnemyOutlineColor).value_or(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  const glm::vec4 friend_color = parse_html_color(kFriendOutlineColor).value_or(glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
  const std::string local_team = kit::kv_GameSettings::Instance().LocalTeamName();
  kit::kv_Crosshair* crosshair = crosshair_.get();
  engine::Entity& struck = *hit->object;

  auto outline = [&](engine::Entity& mesh, kit::Team team) {
    const bool enemy = is_enemy_of_local(local_team, team);
    set_outline(mesh, 0.00001f, enemy ? enemy_color : friend_color);
    if (crosshair) enemy ? crosshair->OnEnemyTargeted() : crosshair->OnNoEnemyTargeted();
  };

  if (struck.has_tag("AI")) {
    auto* mesh_source = struck.find<kit::EnemyMeshSource>();
    enemyObject = mesh_source ? mesh_source->MainMesh() : nullptr;
    engine::Entity* mesh = enemyObject.get();
    if (!mesh || !mesh->find<engine::SkinnedMeshView>()) return;
    auto* bot = struck.find_above<kit::BotIdentity>();
    outline(*mesh, bot ? bot->BotTeam() : kit::Team::None);
  } else if (struck.has_tag("BodyPart")) {
    auto* mesh_source = struck.find<kit::EnemyMeshSource>();
    engine::Entity* mesh = mesh_source ? mesh_source->MainMesh() : nullptr;
    auto* settings = struck.find_above<kit::PlayerSettingsInfo>();
    if (!mesh || !settings || !mesh->find<engine::SkinnedMeshView>()) return;
    outline(*mesh, settings->PlayerTeam());
  } else if (engine::Entity* previous = enemyObject.get();
             previous && previous->find<engine::SkinnedMeshView>()) {
    set_outline(*previous, 0.0f, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    if (crosshair) crosshair->OnNoEnemyTargeted();
  }
}

}  // namespace weapons
