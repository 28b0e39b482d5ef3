/*
 * Animates the pause panel with a set of tweens whose handles are kept in motion_, so that a new
 * motion can cancel the old one. Each showing goes through Collapse, which resets every part and
 * the closing flag, and then Open; a button goes through Press, which starts Close and runs its
 * action. Buttons fold by vertical scale, the other parts by alpha.
 */
#include "frontend/pause_popup.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/tween/tween.hpp"
#include "frontend/ui_alpha.hpp"

namespace frontend {
namespace {

using engine::Ease;
using engine::Tween;
using engine::TweenHandle;

constexpr float kButtonSeconds = 0.15f;
// The steps overlap: when opening, the buttons start at 0.45, 0.50 and 0.55 s, and the last is
// done at 0.70 s.
constexpr float kButtonStagger = 0.05f;

}  // namespace

void PausePopup::on_create() {
  // The panel's laid-out height: the rise and the drop go to and from it, so a panel opened
  // again mid-close never creeps.
  if (engine::Entity* panel = imagePause.get()) restY_ = panel->transform().local_position.y;
  Collapse();
}

void PausePopup::on_enabled() {
  Collapse();
  Open();
}

void PausePopup::stop_motion() {
  for (TweenHandle& h : motion_) h.cancel();
  motion_.clear();
}

bool PausePopup::moving() const {
  for (const TweenHandle& h : motion_)
    if (h.is_running()) return true;
  return false;
}

void PausePopup::Collapse() {
  // Tweens must stop first, or one still running would overwrite the values set below.
  stop_motion();
  closing_ = false;
  for (const auto* faded : {&fadeImage, &imagePause, &titleDeco, &buttonSettings})
    if (engine::Entity* o = faded->get()) set_ui_alpha(*o, 0.0f);
  if (engine::Entity* panel = imagePause.get()) panel->transform().local_position.y = restY_ - kPanelDrop;
  for (const auto* button : {&buttonRestart, &buttonResum, &buttonExit})
    if (engine::Entity* b = button->get()) b->transform().local_scale.y = 0.0f;
}

void PausePopup::Open() {
  if (engine::Entity* fade = fadeImage.get())
    keep(Tween::alpha(*fade, 1.0f, 0.5f).set_ease(Ease::OutCubic).set_use_real_time());
  // The rest follows 0.3 s in: the title, then the panel rising and fading in, then the buttons.
  constexpr float kAfterFade = 0.3f;
  if (engine::Entity* deco = titleDeco.get())
    keep(Tween::alpha(*deco, 1.0f, 0.2f).set_delay(kAfterFade).set_use_real_time());
  if (engine::Entity* panel = imagePause.get()) {
    keep(Tween::move_local_y(*panel, restY_, 0.15f).set_delay(kAfterFade + 0.1f).set_use_real_time());
    keep(Tween::alpha(*panel, 1.0f, 0.3f).set_delay(kAfterFade + 0.1f).set_use_real_time());
  }
  // The settings button shows with the panel it sits on.
  if (engine::Entity* settings = buttonSettings.get())
    keep(Tween::alpha(*settings, 1.0f, 0.3f).set_delay(kAfterFade + 0.1f).set_use_real_time());
  float start = kAfterFade + 0.15f;
  for (const auto* button : {&buttonRestart, &buttonResum, &buttonExit}) {
    if (engine::Entity* b = button->get())
      keep(Tween::scale_y(*b, 1.0f, kButtonSeconds).set_delay(start).set_ease(Ease::OutCubic).set_use_real_time());
    // The start moves on even for a missing button, so the others keep their timing.
    start += kButtonStagger;
  }
}

bool PausePopup::Close() {
  if (closing_) return false;
  // Stays set after the motion ends; only Collapse clears it, so the panel must be shown again
  // before it can close again.
  closing_ = true;
  // Only the tweens are dropped, not the values, so a close during the opening folds from wherever
  // the parts are.
  stop_motion();
  float start = 0.0f;
  for (const auto* button : {&buttonExit, &buttonResum, &buttonRestart}) {
    if (engine::Entity* b = button->get())
      keep(Tween::scale_y(*b, 0.0f, kButtonSeconds).set_delay(start).set_ease(Ease::OutCubic).set_use_real_time());
    start += kButtonStagger;
  }
  if (engine::Entity* panel = imagePause.get()) {
    keep(Tween::alpha(*panel, 0.0f, 0.2f).set_use_real_time());
    keep(Tween::move_local_y(*panel, restY_ - kPanelDrop, 0.15f).set_delay(0.1f).set_use_real_time());
  }
  if (engine::Entity* settings = buttonSettings.get()) keep(Tween::alpha(*settings, 0.0f, 0.2f).set_use_real_time());
  if (engine::Entity* deco = titleDeco.get())
    keep(Tween::alpha(*deco, 0.0f, 0.1f).set_delay(0.1f).set_use_real_time());
  return true;
}

void PausePopup::Press(const std::function<void()>& action) {
  if (!Close()) return;
  // Runs as soon as the fold has begun, not after it; an empty action just closes the panel.
  if (action) action();
}

}  // namespace frontend
