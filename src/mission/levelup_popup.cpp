/*
 * Runs the medal burst from hidden to destroyed. on_create hides the parts, on_start fades the
 * veil in, MedalActive brings up the light and medal, and InAnimation starts the routine that
 * fades the veil out and destroys the burst.
 */
#include "mission/levelup_popup.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/visual.hpp"

namespace mission {
namespace {

void set_alpha_now(engine::Entity* object) {
  if (!object) return;
  if (auto* g = object->find<engine::Visual>()) g->set_alpha(0.0f);
}

}  // namespace

// The light and veil start at zero alpha so that the later tweens have something to fade up from.
void LevelupPopup::on_create() {
  set_alpha_now(backLight.get());
  set_alpha_now(backFade.get());
  if (engine::Entity* m = medal.get()) m->set_active(false);
}

void LevelupPopup::on_start() {
  engine::Tween::of(engine());
  if (engine::Entity* fade = backFade.get())
    engine::Tween::alpha(*fade, 1.0f, kFadeInSeconds).set_ease(engine::Ease::Linear).set_use_real_time();
}

void LevelupPopup::on_frame() {
  // A short relative turn every frame keeps the rays turning steadily.
  if (engine::Entity* light = backLight.get())
    engine::Tween::rotate_around(*light, {0.0f, 0.0f, 1.0f}, kRayTurnDegrees, kRayTurnSeconds).set_use_real_time();
}

void LevelupPopup::MedalActive() {
  if (engine::Entity* light = backLight.get())
    engine::Tween::alpha(*light, 1.0f, kLightSeconds).set_ease(engine::Ease::Linear).set_use_real_time();
  if (engine::Entity* m = medal.get()) m->set_active(true);
}

void LevelupPopup::InAnimation() { start_routine(OutSequence()); }

engine::Routine LevelupPopup::OutSequence() {
  // The two waits add up to 2.1 seconds; with the fade of 0.2 the burst is gone about 2.3 seconds
  // after the cue.
  co_await engine::wait_real_seconds(kOutDelaySeconds);
  co_await engine::wait_real_seconds(kOutPauseSeconds);
  engine::Entity* fade = backFade.get();
  // Without a veil there is no fade whose end could remove the burst, so it is removed here.
  if (!fade) {
    engine().destroy(entity());
    co_return;
  }
  // The fade may outlast this object, so the callback holds a weak reference rather than `this`.
  engine::WeakRef<engine::Entity> self = &entity();
  engine::Tween::alpha(*fade, 0.0f, kFadeOutSeconds)
      .set_ease(engine::Ease::OutCubic)
      .set_use_real_time()
      .set_on_complete([self] {
        if (engine::Entity* burst = self.get()) burst->engine().destroy(*burst);
      });
}

}  // namespace mission
