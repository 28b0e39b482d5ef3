/*
 * Plays the gun model's animation states and times the gun's own logic to them. Plain actions
 * start a state, and some return its configured length, while throws by animation and
 * round-by-round reloads run as routines that call back into the kv_Gun on the same entity.
 * splitRoutine_ holds the running reload, so that a new one, a hide or a cancel can stop it.
 */
#include "weapons/kv_weapon_animator.hpp"

#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "weapons/kv_gun.hpp"
#include "weapons/kv_gun_manager.hpp"

#include <algorithm>

namespace weapons {

weapons::kv_Gun* kv_WeaponAnimator::gun() const { return entity().find<weapons::kv_Gun>(); }

void kv_WeaponAnimator::play(const char* state) {
  auto* animator = model.get();
  // A model without that state simply stays as it is.
  if (animator && animator->controller().state_index(0, state) >= 0) animator->play(state, 0, 0.0f);
}

float kv_WeaponAnimator::DrawWeapon() {
  play("Draw");
  return drawLength;
}

// Ends a round-by-round reload without calling FinishReload, unlike CancelReload.
void kv_WeaponAnimator::HideWeapon() {
  if (splitRoutine_) {
    stop_routine(splitRoutine_);
    splitRoutine_ = 0;
  }
  play("Hide");
}

void kv_WeaponAnimator::Fire() {
  ++fires;
  play("Fire");
}

void kv_WeaponAnimator::AimFire() {
  ++fires;
  play("AimFire");
}

float kv_WeaponAnimator::KnifeFire(bool /*quickFire*/) {
  play("Knife");
  return knifeLength;
}

float kv_WeaponAnimator::GrenadeThrow(bool fastFire) {
  play("Throw");
  if (auto* g = gun(); g && g->ThrowByAnimation && is_live())
    start_routine(ReleaseRoutine(fastFire));
  return throwLength;
}

// The gun is looked up after the wait because it may be gone by then. A full throw that leaves no
// bullets reloads if clips remain and AutoReload is on; a quick throw skips this.
engine::Routine kv_WeaponAnimator::ReleaseRoutine(bool fastFire) {
  co_await engine::wait_seconds(releaseTime);
  auto* g = gun();
  if (!g) co_return;
  g->ThrowRelease(fastFire);
  if (!fastFire && g->bulletsLeft == 0 && g->numberOfClips > 0 && g->AutoReload) g->Reload(0.0f);
}

void kv_WeaponAnimator::Reload(float /*duration*/) {
  ++reloads;
  play("Reload");
}

void kv_WeaponAnimator::SplitReload(float secondsPerRound, int rounds) {
  ++reloads;
  if (splitRoutine_) stop_routine(splitRoutine_);
  splitRoutine_ = is_live() ? start_routine(SplitRoutine(secondsPerRound, rounds)) : 0;
  // A gun drawn without its animator running still finishes its reload.
  if (!splitRoutine_)
    if (auto* g = gun()) g->FinishReload();
}

// With `rounds` at 0 the loop is skipped, but the opening and closing sounds still play and the
// reload still finishes.
engine::Routine kv_WeaponAnimator::SplitRoutine(float secondsPerRound, int rounds) {
  weapons::kv_Gun* g = gun();
  if (!g) co_return;
  weapons::kv_GunManager* manager = g->Manager();
  g->PlayReloadAudio(0);
  for (int i = 0; i < rounds; ++i) {
    co_await engine::wait_seconds(std::max(secondsPerRound, 0.01f));
    play("Insert");
    if (manager) manager->HeadAnimation(3, 1.0f);
    g->AddBullet(1);
    g->PlayReloadAudio(1);
  }
  g->PlayReloadAudio(2);
  if (manager) manager->HeadAnimation(0, 1.0f);
  // Cleared before FinishReload, so splitReloading() is already false while the gun ends its
  // reload.
  splitRoutine_ = 0;
  g->FinishReload();
}

void kv_WeaponAnimator::CancelReload() {
  if (!splitReloading()) return;
  stop_routine(splitRoutine_);
  splitRoutine_ = 0;
  if (auto* g = gun()) {
    if (auto* manager = g->Manager()) manager->HeadAnimation(0, 1.0f);
    g->FinishReload();
  }
}

void kv_WeaponAnimator::on_disabled() { splitRoutine_ = 0; }

}  // namespace weapons
