/*
 * Plays a pop-up's opening and closing as tweens kept in one list, and destroys the entity when a
 * close ends. Enabling starts the opening. Close and CloseToNext both cancel what is pending, then
 * hang their last step on the backdrop's fade, or on a timer of equal length when there is no
 * backdrop. They share the _isClose flag, so whichever comes first shuts out the other until the
 * popup is enabled again.
 */
#include "frontend/defult_popup.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/scroll_view.hpp"
#include "frontend/global_defines.hpp"
#include "frontend/stage_controller.hpp"
#include "frontend/ui_alpha.hpp"

namespace frontend {

void DefultPopup::on_create() {
  // The panel's place as laid out; every slide goes to or from it, so opening again after an
  // interrupted motion never drifts the panel.
  if (engine::Entity* panel = popupPanel.get()) restY_ = panel->transform().local_position.y;
}

void DefultPopup::stop_motion() {
  for (engine::TweenHandle& h : motion_) h.cancel();
  motion_.clear();
}

bool DefultPopup::moving() const {
  for (const engine::TweenHandle& h : motion_)
    if (h.is_running()) return true;
  return false;
}

void DefultPopup::on_enabled() {
  stop_motion();
  _isClose = false;
  engine::ScrollView* view = scroll.get();
  if (_inScrollPanel && view) view->set_enabled(false);
  engine::Entity* fade = backFade.get();
  engine::Entity* panel = popupPanel.get();
  if (fade) set_ui_alpha(*fade, 0.0f);
  if (panel) {
    if (_DropAimation) {
      // With a resting height of 40 the panel starts at 1040 and slides down to 40.
      panel->transform().local_position.y = restY_ + kSlideDistance;
    } else {
      panel->transform().local_scale = glm::vec3(1.0f, 0.0f, 1.0f);
    }
  }
  if (fade)
    motion_.push_back(engine::Tween::alpha(*fade, 1.0f, kFadeInSeconds)
                          .set_ease(engine::Ease::Linear)
                          .set_use_real_time());
  if (panel) {
    engine::TweenHandle in = _DropAimation ? engine::Tween::move_local_y(*panel, restY_, kSlideInSeconds)
                                           : engine::Tween::scale_y(*panel, 1.0f, kUnfoldSeconds);
    // The delay lets the dimming get ahead: an unfolding panel starts at 0.3 seconds and is full
    // height at 0.5, just as the fade ends.
    in.set_delay(kOpenDelay).set_ease(engine::Ease::OutBack).set_use_real_time();
    motion_.push_back(in);
  }
  if (_inScrollPanel && view) {
    // The callback holds a weak reference because the scroll view may be gone when the delay runs
    // out.
    const engine::WeakRef<engine::ScrollView> ref = view;
    motion_.push_back(engine::Tween::delayed_call(entity(), kOpenDelay + kScrollBackDelay, [ref] {
                        if (engine::ScrollView* v = ref.get()) v->set_enabled(true);
                      }).set_use_real_time());
  }
}

void DefultPopup::Close() {
  if (_isClose) return;
  _isClose = true;
  stop_motion();
  engine::Entity* fade = backFade.get();
  if (engine::Entity* panel = popupPanel.get()) {
    engine::TweenHandle out = _DropAimation
                                  ? engine::Tween::move_local_y(*panel, restY_ + kSlideDistance, kCloseSeconds)
                                  : engine::Tween::scale_y(*panel, 0.0f, kCloseSeconds);
    motion_.push_back(out.set_ease(engine::Ease::InBack).set_use_real_time());
  }
  // The popup goes when the fade ends; the fade is timed on the popup itself, so a popup without a
  // dimming picture still goes after the same time.
  const engine::WeakRef<DefultPopup> self = this;
  // Captures a weak reference rather than `this`, so a popup destroyed during the close is not
  // touched.
  auto finish = [self] {
    if (DefultPopup* p = self.get()) p->Finish();
  };
  if (fade) {
    motion_.push_back(engine::Tween::alpha(*fade, 0.0f, kCloseSeconds)
                          .set_use_real_time()
                          .set_on_complete(finish));
  } else {
    motion_.push_back(engine::Tween::delayed_call(entity(), kCloseSeconds, finish).set_use_real_time());
  }
}

void DefultPopup::Finish() {
  // Only an unfolding popup closed by its start button sends the stage map away; a sliding one is
  // just destroyed.
  if (!_DropAimation && _goComplete) {
    if (engine::Entity* screen = engine().find_tagged(GlobalDefines::kStageControllerTag)) {
      if (StageController* controller = screen->find<StageController>()) controller->OutAnimations(GlobalDefines::kComplete);
    } else {
      engine::log::warn("DefultPopup: no object tagged \"{}\" to leave for \"{}\"", GlobalDefines::kStageControllerTag,
                        GlobalDefines::kComplete);
    }
  }
  engine().destroy(entity());
}

void DefultPopup::_StartButton() {
  if (_isClose) return;
  // Must be set before the close ends, because Finish reads it then. The check above keeps a press
  // during a running close from changing where that close leads.
  _goComplete = true;
  Close();
}

// Folds the panel whatever _DropAimation says, and bypasses Finish, so _goComplete plays no part
// here.
void DefultPopup::CloseToNext() {
  if (_isClose) return;
  _isClose = true;
  stop_motion();
  if (engine::Entity* panel = popupPanel.get())
    motion_.push_back(engine::Tween::scale_y(*panel, 0.0f, kCloseSeconds).set_ease(engine::Ease::InBack).set_use_real_time());
  const engine::WeakRef<DefultPopup> self = this;
  auto next = [self] {
    DefultPopup* p = self.get();
    if (!p) return;
    engine::Entity& me = p->entity();
    if (p->nextPopup.valid()) {
      // The next popup is spawned before this one is destroyed, because its parent is read from
      // this entity.
      engine::Entity& copy = p->engine().spawn(p->nextPopup, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), me.parent());
      copy.transform().local_position = glm::vec3(0.0f);
      copy.name = p->nextPopup.name();
    } else {
      engine::log::warn("DefultPopup: \"{}\" has no popup to open next", me.name);
    }
    p->engine().destroy(me);
  };
  if (engine::Entity* fade = backFade.get()) {
    motion_.push_back(engine::Tween::alpha(*fade, 0.0f, kCloseSeconds).set_use_real_time().set_on_complete(next));
  } else {
    motion_.push_back(engine::Tween::delayed_call(entity(), kCloseSeconds, next).set_use_real_time());
  }
}

}  // namespace frontend
