// The gun's magazine and reserve: reloads (whole or round by round, with their sounds), ammunition
// pick-ups, and the switch away from a gun that has run dry.
#include "weapons/kv_gun.hpp"

#include "core/combat_rules.hpp"
#include "engine/engine.hpp"
#include "kit/kv_auto_fire.hpp"
#include "kit/kv_crosshair.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_touch_controls.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "weapons/kv_weapon_animator.hpp"
#include "weapons/kv_weapon_switcher.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace weapons {

// --- Ammunition and reloads ---

void kv_Gun::Reload(float delay) {
  // reloadPending_ covers the delay before the reload proper and isReloading the reload itself;
  // together they keep a second routine from starting and loading twice.
  if (reloadPending_ || isReloading) return;
  if (!is_live()) return;
  reloadPending_ = true;
  start_routine(ReloadRoutine(delay));
}

engine::Routine kv_Gun::ReloadRoutine(float delay) {
  // Aiming and firing stop before the delay, not after it. Each way out must therefore give
  // CanFire back, here or in FinishReload.
  isAimed = false;
  CanFire = false;
  co_await engine::wait_seconds(delay);
  // inReloadMode marks a reload that was broken off. It may go on with an empty reserve, because
  // its magazine was already taken when it first began.
  if (numberOfClips > 0 || inReloadMode) {
    isReloading = true;
    if (auto* a = animator_.get()) {
      if (Info.Type == GunType::Shotgun || SplitReloadAnimation) {
        // With whole magazines a round-by-round reload still fills the magazine for its one magazine.
        const int missing = bulletsPerClip - bulletsLeft;
        const int rounds = AmmoType == AmmunitionType::Clips ? std::max(0, missing)
                                                              : rounds_to_load(numberOfClips, bulletsPerClip, bulletsLeft);
        // The animator carries on from here round by round. This routine ends with isReloading
        // still set and CanFire still false; FinishReload resets them.
        reloadPending_ = false;
        a->SplitReload(Info.ReloadTime, rounds);
        co_return;
      }
      a->Reload(Info.ReloadTime);
    }
    if (!SoundReloadByAnim) start_routine(ReloadSoundRoutine());
    // The magazine is paid for before the wait, and a resumed reload does not pay again.
    if (AmmoType == AmmunitionType::Clips && !inReloadMode) numberOfClips = std::max(0, numberOfClips - 1);
    co_await engine::wait_seconds(Info.ReloadTime);
    // With Bullets the reserve counts single rounds, and n of them move across: 12 in the
    // magazine, 100 in reserve and n of 18 give 30 and 82. With Clips the magazine is simply
    // filled, and rounds left in the old one are gone.
    if (AmmoType == AmmunitionType::Bullets) {
      const int n = rounds_to_load(numberOfClips, bulletsPerClip, bulletsLeft);
      bulletsLeft += n;
      numberOfClips -= n;
    } else {
      bulletsLeft = bulletsPerClip;
    }
  }
  // Also reached when there was nothing to load, so that the gun can fire and aim again.
  UpdateUI();
  isReloading = false;
  CanAim = true;
  CanFire = true;
  inReloadMode = false;
  reloadPending_ = false;
}

// Spreads the sounds over thirds of ReloadTime, beside ReloadRoutine's own wait. The head
// animation goes to 1 with the first sound, 2 with the third, and back to 0 at the end.
engine::Routine kv_Gun::ReloadSoundRoutine() {
  const float t = Info.ReloadTime / 3.0f;
  kv_GunManager* manager = Manager();
  if (ReloadSound) {
    play_on_source(ReloadSound);
    if (manager) manager->HeadAnimation(1, t);
  }
  if (ReloadSound2) {
    if (Info.Type == GunType::Shotgun) {
      // One sound per missing round. With t at 1 second and 4 rounds missing, each wait is 0.275
      // seconds. A full magazine gives k = 0, and the loop with its division is skipped.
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
  // With Bullets each round is paid for as it goes in; with Clips the reserve is left alone here
  // and FinishReload takes one magazine.
  if (AmmoType == AmmunitionType::Bullets) numberOfClips -= bullets;
  bulletsLeft = std::min(bulletsPerClip, bulletsLeft + bullets);
  UpdateUI();
}

// The end of a round-by-round reload: it resets the same flags as the tail of ReloadRoutine, which
// returned early for the split animation.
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
      // Magazines are turned into single rounds: 10 bullets and 2 magazines of 30 add 70. This
      // reserve has no upper limit, while the Clips branch stops at maxNumberOfClips and ignores
      // loose bullets.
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

void kv_Gun::interrupt_reload() {
  if (isReloading) {
    // Lets the next reload run even with no reserve and without taking another magazine. A reload
    // still in its delay has taken nothing, so it is just dropped.
    inReloadMode = true;
    isReloading = false;
  }
  // The pending delay's routine is gone with the gun's routines.
  reloadPending_ = false;
}

void kv_Gun::EmptyGunSwitch() {
  // onceShift is cleared by the switch below, so a gun that stays dry does not ask again until it
  // is set anew.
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
  // Read again because SwitchNext and SwitchPrevious move m_Current before they return.
  const int slot = manager->m_Current;
  if (twoShift && ((slot == 0 && is_dry_switch_primary(GunID)) || (slot == 1 && is_dry_switch_secondary(GunID)))) {
    twoShift = false;
    manager->SwitchNext();
  }
}

}  // namespace weapons
