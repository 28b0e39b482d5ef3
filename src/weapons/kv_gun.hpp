#pragma once
// One weapon of the player's first-person rig: a gun, the knife or the hand grenade. While it is
// drawn it reads the touch controls every frame, fires by its type on the fire clock, keeps its
// magazine and reserve, reloads (resuming a reload interrupted by a switch), launches pooled
// bullets, thrown projectiles or the knife's short ray, moves between hip and sights, grows and
// shrinks its spread, reports its first-person state and outlines the character under the
// crosshair.
#include "engine/audio/sound_clip.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"
#include "engine/statics.hpp"
#include "kit/kv_event_hub.hpp"
#include "core/bullet_data.hpp"
#include "weapons/kv_gun_base.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <vector>

namespace engine {
class SoundSource;
class Camera;
class Entity;
class ParticleEmitter;
}  // namespace engine

namespace weapons {
class kv_WeaponAnimator;
}  // namespace weapons

namespace kit {

class kv_AutoFire;
class kv_Crosshair;
class kv_GunBob;
class kv_ObjectPool;
class kv_PlayerInterface;
class kv_PlayerSync;
class kv_Recoil;
class kv_SwaySmoother;
class kv_TouchControls;
class kv_WeaponSync;
class PlayerMotion;
}  // namespace kit

namespace weapons {

class kv_GunManager;

class kv_Gun : public kv_GunBase {
 public:
  // --- Settings (per gun object) ---
  float CrossHairScale = 8.0f;
  bool SoundReloadByAnim = false;
  engine::SoundClipRef TakeSound, FireSound, DryFireSound, ReloadSound, ReloadSound2, ReloadSound3;
  /// Optional second source for the pump or bolt sound.
  engine::WeakRef<engine::SoundSource> DelaySource;
  std::string BulletName = "bullet";
  /// The thrown projectile (grenade type).
  engine::Template grenade;
  engine::Template rocket;  ///< not used
  engine::WeakRef<engine::ParticleEmitter> muzzleFlash;
  engine::WeakRef<engine::Entity> muzzlePoint;
  engine::WeakRef<engine::ParticleEmitter> shell;
  engine::Template impactEffect;  ///< not used by the gun
  glm::vec3 AimPosition{0.0f};
  bool CanAim = false;
  bool useSmooth = true;
  float AimSmooth = 10.0f;
  float ShakeIntense = 0.03f;
  float AimFog = 50.0f;
  float AimSwayAmount = 0.01f;
  bool CanAuto = true, CanSemi = true, CanSingle = true;
  int pelletsPerShot = 10;
  float delayForSecondFireSound = 5.0f;
  int roundsPerBurst = 3;
  float lagBetweenShots = 0.5f;
  std::vector<engine::WeakRef<engine::Entity>> OnAmmoLauncher;
  bool ThrowByAnimation = false;
  int impactForce = 50;
  float bulletSpeed = 200.0f;
  bool AutoReload = true;
  bool SplitReloadAnimation = false;
  int bulletsPerClip = 50;
  /// The reserve: magazines with Clips; with Bullets converted to rounds at initialisation.
  int numberOfClips = 5;
  int maxNumberOfClips = 10;
  float DelayFire = 0.85f;
  float baseSpread = 1.0f, maxSpread = 4.0f, spreadPerSecond = 0.2f, decreaseSpreadPerSec = 0.5f;
  float RecoilAmount = 5.0f, RecoilSpeed = 2.0f;

  // --- Run-time state ---
  float spread = 0.0f;
  float DefaultSpreat = 0.0f, DefaultMaxSpread = 0.0f;
  glm::vec3 DefaultPos{0.0f}, CurrentPos{0.0f};
  float DefaultFog = 60.0f, CurrentFog = 60.0f;
  float DeafultSmoothSway = 0.0f;
  bool isBursting = false;
  bool isReloading = false;
  /// A reload was interrupted by putting the gun away; it resumes when the gun is drawn again.
  bool inReloadMode = false;
  /// The fire clock in game seconds; a fresh gun's clock has long run out.
  double nextFireTime = -1000.0;
  bool m_enable = true;
  bool activeGrenade = false;
  bool alreadyKnife = false;
  bool CanFire = false;
  bool grenadeFired = false;
  bool onceShift = true;
  bool twoShift = false;
  bool allowDrySound = true;
  AmmunitionType AmmoType = AmmunitionType::Bullets;
  BulletData BulletSettings;
  PlayerFPState FPState = PlayerFPState::Idle;
  glm::vec3 firePosition{0.0f};
  glm::quat fireRotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool BlockAimFoV = false;
  bool isInitialized = false;
  /// The bot mesh last outlined through an "AI" hit.
  engine::WeakRef<engine::Entity> enemyObject;

  /// Rounds and pellets fired since the mission started, and whether any was.
  static engine::ResettableStatic<int> bulletCount;
  static engine::ResettableStatic<bool> firedFirstShot;

  // --- Operations ---
  /// One-time initialisation; a second call does nothing. Works on an inactive gun object.
  void Initialized();
  /// Fills the magazine and reads the cameras and the weapon-table entry.
  void Setup(bool initial);
  /// A tap on the fire button.
  void OnFire();
  /// A tap on the reload button.
  void OnReload();
  /// Starts a reload after `delay` seconds, unless one is pending or running.
  void Reload(float delay);
  /// Round-by-round reload call-backs of the weapon animator.
  void AddBullet(int bullets);
  void FinishReload();
  void PlayReloadAudio(int part);
  void CancelReloading();
  void DrawComplete();
  void DisableWeapon(bool isFastKill);
  /// Throws at once, then calls `callBack` and deactivates the gun.
  void FastGrenadeFire(std::function<void()> callBack);
  void OnPickUpAmmo(int bullets, int t_clips, int projectiles);
  void OnRoundEnd();
  /// The fire-mode switch (acts on the frame the key "B" goes down); the label shows the mode and
  /// the message list says which mode is on, or that the gun has no other.
  void ChangeTypeFire();
  void UpdateUI();
  /// The knife strike; answers the strike's animation length, 0 when the clock allows none.
  float Knife_Fire(bool quickFire);
  void GrenadeFire(bool fastFire);
  /// The release of a throw: launch, spend the grenade, report it. The animator calls this for
  /// guns thrown by animation.
  void ThrowRelease(bool fastFire);
  /// Puts the gun at its aiming position at once.
  void SetToAim();

  int GetCompactClips() const;
  bool FireRatePassed() const;
  bool m_CanFire() const;
  bool m_CanReload() const;
  bool m_CamAim() const;
  float BaseSpread() const;
  bool reloadPending() const { return reloadPending_; }

  kv_GunManager* Manager() const;
  engine::Entity* PlayerCamera() const { return playerCamera_.get(); }

  void on_create() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_frame() override;

 private:
  double now() const;
  float frame_time() const;
  float fire_rate() const;
  bool player_running() const;
  kit::PlayerMotion* motion() const;
  engine::Camera* camera() const;
  void restore_fov();
  void play_on_source(const engine::SoundClipRef& clip);
  void shake();
  void recoil();
  void flash();
  void play_shell();
  void interrupt_reload();

  void HandleInput();
  /// Asks the sensor; fires when it says so or when `held` (the held button pulls the trigger).
  void AutoFireStep(bool held);
  /// One frame of a pulled trigger, by the sensor or by a held button (`by_hand`): an empty gun
  /// clicks, every type fires as its clock allows, and only a hand throws the grenade.
  void PullTrigger(bool by_hand);
  /// Puts the fire-mode line in the message list at the left.
  void AnnounceFireMode(bool switched);
  void AutomaticFire();
  void ShotgunFire();
  void SniperFire();
  void StartBurst();
  /// The round this gun fires now: its catalogue damage and range, spread, speed and origin.
  void FillBulletSettings();
  void OneShot();
  void LaunchProjectile(const glm::vec3& spin);
  void Aiming();
  void StateReport();
  void SpreadStep();
  void HandModels();
  void EmptyGunSwitch();
  void TargetHighlight();

  engine::Routine ReloadRoutine(float delay);
  engine::Routine ReloadSoundRoutine();
  engine::Routine PumpRoutine();
  engine::Routine BurstRoutine();
  engine::Routine KnifeResetRoutine();
  engine::Routine DelayedHitRoutine(engine::WeakRef<engine::Entity> struck, float damage);
  engine::Routine DryLockRoutine();
  engine::Routine ThrowRoutine(bool fastFire);
  engine::Routine FastGrenadeRoutine(std::function<void()> callBack);
  engine::Routine PreviewRoutine();
  engine::Routine DrawRoutine(float length);

  engine::WeakRef<kit::kv_GunBob> gunBob_;
  engine::WeakRef<kit::kv_SwaySmoother> sway_;
  engine::WeakRef<kit::kv_WeaponSync> weaponSync_;
  engine::WeakRef<kit::kv_Recoil> recoil_;
  engine::WeakRef<kit::kv_ObjectPool> pool_;
  engine::WeakRef<kit::kv_Crosshair> crosshair_;
  engine::WeakRef<engine::SoundSource> source_;
  engine::WeakRef<engine::SoundSource> fireSource_;
  engine::WeakRef<kit::kv_PlayerInterface> interface_;
  engine::WeakRef<engine::Entity> playerCamera_;
  engine::WeakRef<engine::Camera> weaponCamera_;
  engine::WeakRef<kit::kv_TouchControls> touch_;
  engine::WeakRef<kit::kv_AutoFire> autoFire_;
  engine::WeakRef<weapons::kv_WeaponAnimator> animator_;
  engine::WeakRef<kit::kv_PlayerSync> playerSync_;
  engine::WeakRef<kv_GunManager> manager_;

  kit::EventToken ammoToken_ = 0, roundEndToken_ = 0, fireTapToken_ = 0, reloadTapToken_ = 0;
  bool reloadPending_ = false;
  mutable kit::PlayerMotion* motion_ = nullptr;
  mutable engine::WeakRef<engine::Component> motionOwner_;
  mutable long long motionLookupFrame_ = -1;
};

}  // namespace weapons
