/*
 * Runs a weapon from draw to holster: it finds the rig's other components, turns taps, held
 * buttons, keys and the auto-fire sensor into trigger pulls and reloads, and orders the per-frame
 * steps. Initialized does its work once; enabling the gun then subscribes to taps and starts the
 * draw, and CanFire stays false until that ends. A held button or the sensor reaches the firing
 * methods through PullTrigger and a tap through OnFire, both asking m_CanFire first. Disabling
 * drops the subscriptions and resets the flags that the gun's routines would otherwise have
 * cleared.
 */
#include "weapons/kv_gun.hpp"

#include "core/combat_rules.hpp"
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
#include "kit/kv_gun_bob.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_player_sync.hpp"
#include "kit/kv_recoil.hpp"
#include "kit/kv_sway_smoother.hpp"
#include "kit/kv_touch_controls.hpp"
#include "kit/kv_weapon_sync.hpp"
#include "kit/player_motion.hpp"
#include "weapons/detail/gun_parts.hpp"
#include "weapons/kv_bullet.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "weapons/kv_weapon_animator.hpp"
#include "weapons/kv_weapon_switcher.hpp"
#include "weapons/weapon_templates.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace weapons {

engine::ResettableStatic<int> kv_Gun::bulletCount{0};
engine::ResettableStatic<bool> kv_Gun::firedFirstShot{false};

using detail::root_of;

// --- Small helpers ---

double kv_Gun::now() const { return engine().clock().game_seconds(); }
float kv_Gun::frame_time() const { return engine().clock().frame_seconds(); }
float kv_Gun::fire_rate() const { return effective_fire_rate(Info.FireRate); }

// Keeps the raw controller pointer together with a weak reference to the same object as a
// component. The pointer is handed out only while that reference is alive, so a destroyed
// controller leads to a new search instead of a dangling pointer.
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

// A rig without a controller counts as not running, so it can still fire, aim and reload.
bool kv_Gun::player_running() const {
  auto* m = motion();
  return m && m->IsRunning();
}

engine::Camera* kv_Gun::camera() const {
  auto* object = playerCamera_.get();
  return object ? object->find<engine::Camera>() : nullptr;
}

// When the cached reference is empty the parents are searched again on each call; the result is
// not stored, as the method is const.
kv_GunManager* kv_Gun::Manager() const {
  if (auto* m = manager_.get()) return m;
  return entity().find_above<kv_GunManager>();
}

// Sets the hip field of view in one jump. Aiming blends towards it, but a gun being put away may
// get no further frames to finish a blend.
void kv_Gun::restore_fov() {
  if (auto* cam = camera()) cam->set_field_of_view(DefaultFog);
}


// --- Set-up ---

void kv_Gun::Initialized() {
  // The guard matters beyond saving time: Setup(false) multiplies the reserve, so a second pass
  // would turn 5 magazines of 50 into 250 rounds and then into 12500.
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
  // At least one source exists by now. With two or more the second is taken; with just one,
  // another is added.
  fireSource_ = sources.size() >= 2 ? sources[1] : &entity().add<engine::SoundSource>();

  crosshair_ = kit::kv_Crosshair::Find(engine());
  interface_ = kit::kv_PlayerInterface::Find(engine());
  if (auto* cam = entity().find_above<engine::Camera>()) playerCamera_ = &cam->entity();
  touch_ = kit::kv_TouchControls::Find(engine());
  autoFire_ = kit::kv_AutoFire::Find(engine());
  animator_ = entity().find<weapons::kv_WeaponAnimator>();
  manager_ = entity().find_above<kv_GunManager>();

  // Copied before any aiming, because Aiming overwrites baseSpread and maxSpread every frame and
  // works them out from these two values.
  DefaultSpreat = baseSpread;
  DefaultMaxSpread = maxSpread;
  spread = baseSpread;
  // Must come before Setup, which reads AmmoType to decide whether the reserve is converted to
  // rounds.
  AmmoType = kit::kv_GameSettings::Instance().AmmoType;

  if (auto* c = crosshair_.get()) c->Unblock();
  Setup(false);
  isInitialized = true;
  isAimed = false;
}

// Takes the gun's present local position as its hip position and the camera's present field of
// view as the unaimed one, so it has to run while the gun is at rest and not zoomed. Passing true
// for `initial` skips the sway reading and the reserve conversion.
void kv_Gun::Setup(bool initial) {
  bulletsLeft = bulletsPerClip;
  DefaultPos = transform().local_position;
  CurrentPos = DefaultPos;

  if (!playerCamera_)
    if (auto* cam = entity().find_above<engine::Camera>()) playerCamera_ = &cam->entity();
  if (auto* cam_object = playerCamera_.get()) {
    // The weapon camera is looked for on the first child of the player camera only; other children
    // are not searched.
    if (!cam_object->children().empty()) weaponCamera_ = cam_object->children().front()->find<engine::Camera>();
    if (auto* cam = cam_object->find<engine::Camera>()) DefaultFog = cam->field_of_view();
  }
  CurrentFog = DefaultFog;

  if (!initial) {
    if (auto* s = sway_.get()) DeafultSmoothSway = s->smoothness;
    // From here on the reserve counts rounds: 5 magazines of 50 become 250. With Clips it stays a
    // number of magazines.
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
  // Blocks fire during the draw; DrawComplete lifts it, or the branch below does when there is no
  // animator.
  CanFire = false;
  UpdateUI();

  if (auto* a = animator_.get()) {
    start_routine(DrawRoutine(a->DrawWeapon()));
  } else {
    // No draw animation to wait for, so the work of DrawComplete is done at once.
    CanFire = true;
    CanAim = true;
    if (inReloadMode) Reload(0.2f);
  }

  auto& hub = kit::kv_EventHub::of(engine());
  // The handlers capture this gun, so the tokens are kept for on_disabled to remove them; a gun
  // that is put away must not answer taps or ammo pick-ups.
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

// Makes the gun ready once the draw animation has run its length. DisableWeapon stops this wait,
// unless isFastKill is set, so that a gun put away in mid-draw does not become ready.
engine::Routine kv_Gun::DrawRoutine(float length) {
  co_await engine::wait_seconds(length);
  DrawComplete();
}

engine::Routine kv_Gun::PreviewRoutine() {
  // The manager is asked after the wait, so the icon is that of the weapon held by then, which
  // need not be this one.
  co_await engine::wait_seconds(2.0);
  auto* switcher = weapons::kv_WeaponSwitcher::Find(engine());
  auto* manager = Manager();
  if (!switcher || !manager) co_return;
  if (kv_Gun* current = manager->GetCurrentWeapon()) switcher->ShowPreview(current->Info.GunIcon);
}

void kv_Gun::DrawComplete() {
  CanFire = true;
  CanAim = true;
  // Picks up the reload that a weapon switch cut short, after the same 0.2 seconds as a reload
  // asked for by hand.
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
  // Zero stands for no subscription. The next enable fills the tokens again.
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

// Begins putting the gun away while its object is still enabled. With isFastKill the running
// routines carry on and clear their own flags; otherwise they are stopped here, and the flags they
// would have cleared must be reset by hand.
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

// Shuts off on_frame, OnFire and OnReload together, as each of them returns early on this flag.
void kv_Gun::OnRoundEnd() { m_enable = false; }

// --- Per frame ---

void kv_Gun::on_frame() {
  if (!m_enable) return;
  // The order counts: input sets isAimed and isFiring, which the next three steps read, and Aiming
  // sets the spread limits that SpreadStep then applies.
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

  // In automatic mode the held button is passed along with the sensor's answer, so one frame pulls
  // the trigger at most once.
  if (auto_on) AutoFireStep(held);
  else if (held) PullTrigger(true);

  if (Info.Type != GunType::Knife && Info.Type != GunType::Grenade) isAimed = touch && touch->AimState() && m_CamAim();
  if (auto* c = crosshair_.get()) c->SetAiming(isAimed);

  if (input.was_pressed("R") && m_CanReload()) Reload(0.2f);
  if (Info.Type == GunType::Machinegun || Info.Type == GunType::Burst || Info.Type == GunType::Pistol) ChangeTypeFire();
  else if (input.was_pressed("B")) AnnounceFireMode(false);

  // AutoFireStep has already set isFiring in automatic mode, and the line below would overwrite
  // it.
  if (Info.Type == GunType::Knife || Info.Type == GunType::Grenade || auto_on) return;
  // Uses the held state and not the tap, so a click shorter than a frame fires without being
  // reported as steady fire.
  isFiring = fire_held && m_CanFire();
}

// Leaves the fire clock out; FireRatePassed answers for that. The round count applies to the knife
// too, which therefore needs its magazine filled by Setup.
bool kv_Gun::m_CanFire() const {
  const bool may_run = kit::kv_GameSettings::Instance().CanFireWhileRunning || !player_running();
  return bulletsLeft > 0 && CanFire && !isReloading && may_run;
}

bool kv_Gun::m_CanReload() const {
  const bool ready = bulletsLeft < bulletsPerClip && numberOfClips > 0 && !player_running() && !isReloading;
  // The knife has a further condition: its fire clock must still be running, so once the strike's
  // wait is over this answers false.
  if (Info.Type == GunType::Knife) return ready && nextFireTime > now();
  return ready;
}

bool kv_Gun::m_CamAim() const { return CanAim && !player_running(); }

float kv_Gun::BaseSpread() const {
  auto* c = crosshair_.get();
  // Crouching halves whatever Aiming last set: a base of 1.0 is 0.5 in the sights and 0.25 when
  // also crouching.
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
  // The tap's own click, not held back by allowDrySound. PullTrigger leaves out its click on the
  // same press so that the two do not double.
  if (bulletsLeft <= 0 && !isReloading && Info.Type != GunType::Knife) play_on_source(DryFireSound);
  // A sniper rifle or shotgun with a round in it may break off its reload to shoot. This comes
  // before the m_CanFire test, which refuses while isReloading is set.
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

// Pulls the trigger if either the sensor or the button asks. Passing `held` on as by_hand keeps a
// pull by the sensor alone from throwing a grenade.
void kv_Gun::AutoFireStep(bool held) {
  kit::kv_AutoFire* sensor = autoFire_.get();
  if (!sensor) return;
  // The sensor is asked every frame, so its charge runs as it always does.
  const bool sensed = sensor->ShouldFire();
  isFiring = sensed || held;
  if (isFiring) PullTrigger(held);
}

void kv_Gun::PullTrigger(bool by_hand) {
  // An empty gun clicks on the first frame of the pull and then about every 0.6 seconds, not once
  // a frame. The switch below still runs, but m_CanFire refuses with no rounds left.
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
      // alreadyKnife keeps a held button from starting a new strike on each frame of the current
      // one.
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


}  // namespace weapons
