// The gun's feedback when it fires: its sounds, the camera shake, the recoil kick, the muzzle flash
// and the ejected shell.
#include "weapons/kv_gun.hpp"

#include "engine/animation/animator.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "kit/kv_object_pool.hpp"
#include "kit/kv_player_interface.hpp"
#include "kit/kv_recoil.hpp"
#include "weapons/kv_gun_manager.hpp"
#include "weapons/kv_weapon_animator.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace weapons {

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

}  // namespace weapons
