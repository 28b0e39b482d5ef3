#include "kit/popup.hpp"

#include "engine/engine.hpp"
#include "engine/tween/tween.hpp"

namespace kit {

void Popup::stop_motion() {
  unfold_.cancel();
  fade_.cancel();
  // A close still on its way would deactivate a panel that has just been opened again.
  close_.cancel();
}

void Popup::on_enabled() {
  stop_motion();
  engine::Entity& panel = entity();
  engine::Image* fade = fadeImage.get();
  if (dropAnimation && fade) fade->entity().set_active(true);
  if (!doScaleX && !doScaleY) return;
  panel.transform().local_scale = doScaleX ? glm::vec3(0.0f, 1.0f, 1.0f) : glm::vec3(1.0f, 0.0f, 1.0f);
  if (dropAnimation && fade) fade->set_alpha(0.0f);

  unfold_ = (doScaleX ? engine::Tween::scale_x(panel, 1.0f, duration) : engine::Tween::scale_y(panel, 1.0f, duration));
  unfold_.set_delay(delay).set_ease(engine::Ease::OutBack).set_use_real_time();
  if (fade) {
    fade_ = engine::Tween::alpha(fade->entity(), 0.0f, duration);
    fade_.set_delay(delay).set_ease(engine::Ease::Linear).set_use_real_time();
  }
}

void Popup::on_disabled() {
  engine::Entity& panel = entity();
  // Every close stops what the last open started: an unfold still waiting for its delay would
  // otherwise run after the close.
  stop_motion();
  if (!panel.active_in_tree() || !dropAnimation) {
    // Without the closing motion the panel stays as it is, so it is shown whole.
    if (doScaleX) panel.transform().local_scale.x = 1.0f;
    else if (doScaleY) panel.transform().local_scale.y = 1.0f;
    return;
  }
  engine::Image* fade = fadeImage.get();
  if (doScaleX || doScaleY) {
    unfold_ = doScaleX ? engine::Tween::scale_x(panel, 0.0f, duration) : engine::Tween::scale_y(panel, 0.0f, duration);
    unfold_.set_ease(engine::Ease::InBack).set_use_real_time();
  }
  if (fade) {
    fade_ = engine::Tween::alpha(fade->entity(), 1.0f, duration);
    fade_.set_ease(engine::Ease::Linear).set_use_real_time();
  }
  const engine::WeakRef<engine::Entity> panel_ref = &panel;
  const engine::WeakRef<engine::Image> fade_ref = fade;
  const float fade_out = duration;
  close_ = engine::Tween::delayed_call(panel, delay, [panel_ref, fade_ref, fade_out] {
    if (engine::Image* f = fade_ref.get()) {
      engine::Tween::alpha(f->entity(), 0.0f, fade_out).set_use_real_time();
      f->entity().set_active(false);
    }
    if (engine::Entity* p = panel_ref.get()) p->set_active(false);
  });
  close_.set_use_real_time();
}

}  // namespace kit
