#include "mission/levelup_popup.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/graphic.hpp"

namespace mission {
namespace {

void set_alpha_now(engine::GameObject* object) {
  if (!object) return;
  if (auto* g = object->get_component<engine::Graphic>()) g->set_alpha(0.0f);
}

}  // namespace

void LevelupPopup::awake() {
  set_alpha_now(backLight.get());
  set_alpha_now(backFade.get());
  if (engine::GameObject* m = medal.get()) m->set_active(false);
}

void LevelupPopup::start() {
  engine::Tween::of(engine());
  if (engine::GameObject* fade = backFade.get())
    engine::Tween::alpha(*fade, 1.0f, kFadeInSeconds).set_ease(engine::Ease::Linear).set_use_real_time();
}

void LevelupPopup::update() {
  // A short relative turn every frame keeps the rays turning steadily.
  if (engine::GameObject* light = backLight.get())
    engine::Tween::rotate_around(*light, {0.0f, 0.0f, 1.0f}, kRayTurnDegrees, kRayTurnSeconds).set_use_real_time();
}

void LevelupPopup::MedalActive() {
  if (engine::GameObject* light = backLight.get())
    engine::Tween::alpha(*light, 1.0f, kLightSeconds).set_ease(engine::Ease::Linear).set_use_real_time();
  if (engine::GameObject* m = medal.get()) m->set_active(true);
}

void LevelupPopup::InAnimation() { start_routine(OutSequence()); }

engine::Routine LevelupPopup::OutSequence() {
  co_await engine::wait_real_seconds(kOutDelaySeconds);
  co_await engine::wait_real_seconds(kOutPauseSeconds);
  engine::GameObject* fade = backFade.get();
  if (!fade) {
    engine().destroy(game_object());
    co_return;
  }
  engine::WeakRef<engine::GameObject> self = &game_object();
  engine::Tween::alpha(*fade, 0.0f, kFadeOutSeconds)
      .set_ease(engine::Ease::OutCubic)
      .set_use_real_time()
      .set_on_complete([self] {
        if (engine::GameObject* burst = self.get()) burst->engine().destroy(*burst);
      });
}

}  // namespace mission
