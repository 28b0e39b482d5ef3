/*
 * Plays the title screen's entry and exit and opens its panels. on_create stores the laid-out
 * places and hides or shifts the parts, then on_start runs Entry, which goes through the title,
 * the bottom and the top in turn. Leave cancels whatever entry motion remains, sends the parts
 * away and hands over to LeaveTop, which loads the scene. The leaving_ flag blocks a second
 * departure and new panels, and targets are computed from the stored places, so an interrupted
 * motion still ends correctly.
 */
#include "frontend/title_controller.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/quality.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/text.hpp"
#include "frontend/global_defines.hpp"
#include "frontend/play_manager.hpp"
#include "frontend/ui_alpha.hpp"

namespace frontend {
namespace {

using engine::Ease;
using engine::Tween;

glm::vec3 place_of(const engine::WeakRef<engine::Entity>& object) {
  const engine::Entity* o = object.get();
  return o ? o->transform().local_position : glm::vec3(0.0f);
}

void put(const engine::WeakRef<engine::Entity>& object, glm::vec3 at) {
  if (engine::Entity* o = object.get()) o->transform().local_position = at;
}

glm::vec3 up(float by) { return glm::vec3(0.0f, by, 0.0f); }

}  // namespace

// Built afresh on each call, so buttons that are unset or destroyed since the last one are left
// out.
std::vector<engine::Entity*> TitleController::top_buttons() const {
  std::vector<engine::Entity*> out;
  for (const auto* b : {&buttonCamera, &buttonGoogle, &buttonTwitter, &buttonFaceBook})
    if (engine::Entity* o = b->get()) out.push_back(o);
  return out;
}

void TitleController::on_create() {
  engine::Quality::of(engine()).set_target_frame_rate(kFrameRate);
  // Every motion below goes to or from these laid-out places.
  barRest_ = place_of(imgButtom);
  startRest_ = place_of(startButton);
  topRest_ = place_of(topButtonGroup);
  titleRest_ = place_of(imageTitle);
  // The moves start only after all four places are read. A bar laid out at y = -300 waits at -1100
  // and later returns to -300.
  put(imgButtom, barRest_ - up(kBarDrop));
  put(startButton, startRest_ - up(kStartDrop));
  put(topButtonGroup, topRest_ + up(kTopRise));
  if (engine::Text* text = textStart.get()) {
    // Overwrites any colour set beforehand with the label's own, read before dimming because
    // BottomEntry fades back to it.
    textActiveColor = text->color;
    text->color = dimColor;
  }
  for (engine::Entity* b : top_buttons()) set_ui_alpha(*b, 0.0f);
  if (engine::Entity* title = imageTitle.get()) {
    set_ui_alpha(*title, 0.0f);
    // The first visit raises the title into place; later ones show it there.
    if (firstVisit) title->transform().local_position = titleRest_ - up(kTitleRise);
  }
}

void TitleController::on_start() { entryId_ = start_routine(Entry()); }

engine::Routine TitleController::Entry() {
  // Copied before clearing, since the rest of the routine still needs the answer. on_create also
  // reads the static flag, so it must run before this point.
  const bool first = firstVisit;
  firstVisit = false;
  if (first) co_await engine::wait_real_seconds(1.5);
  if (engine::Entity* title = imageTitle.get()) {
    // On a first visit the fade starts at about 1.5 s and ends at 3.5 s. The rise is delayed until
    // 4.5 s and ends at 5.5 s, by which time the title is fully visible.
    keep(Tween::alpha(*title, 1.0f, 2.0f).set_ease(Ease::Linear).set_use_real_time());
    if (first)
      keep(Tween::move_local(*title, titleRest_, 1.0f).set_delay(3.0f).set_ease(Ease::InOutQuart).set_use_real_time());
  }
  // Ends at about 5.2 s, so the bottom bar starts up while the title is still settling. Later
  // visits skip both long waits and reach the end of the entry in about 0.85 s.
  if (first) co_await engine::wait_real_seconds(3.7);
  co_await BottomEntry();
  co_await engine::wait_real_seconds(0.5);
  TopEntry();
  // Set when the top buttons begin their one-second fade, not when it finishes.
  entered_ = true;
}

engine::Routine TitleController::BottomEntry() {
  if (engine::Entity* bar = imgButtom.get())
    keep(Tween::move_local(*bar, barRest_, 0.3f).set_ease(Ease::InOutCubic).set_use_real_time());
  // Less than the bar's 0.3 s, so the start button sets off while the bar is still moving.
  co_await engine::wait_real_seconds(0.15);
  if (engine::Entity* start = startButton.get()) keep(Tween::move_local(*start, startRest_, 0.25f).set_use_real_time());
  co_await engine::wait_real_seconds(0.2);
  if (engine::Text* text = textStart.get())
    keep(Tween::color(text->entity(), textActiveColor, 0.5f).set_ease(Ease::OutCubic).set_use_real_time());
  // In front of its neighbours, so the tinted start button is never drawn under the bar.
  if (engine::Entity* start = startButton.get(); start && start->parent())
    start->set_sibling_index(static_cast<int>(start->parent()->children().size()) - 1);
}

void TitleController::TopEntry() {
  // The group jumps into place in one step; its buttons were made transparent in on_create, so
  // only the fade shows.
  put(topButtonGroup, topRest_);
  for (engine::Entity* b : top_buttons())
    keep(Tween::alpha(*b, 1.0f, 1.0f).set_ease(Ease::OutExpo).set_use_real_time());
}

void TitleController::Leave(std::string_view sceneName) {
  if (leaving_) {
    engine::log::info("TitleController: already leaving; \"{}\" ignored", sceneName);
    return;
  }
  leaving_ = true;
  // The entry stops where it is: a top bar still to come or a start button still rising would
  // pull against the leaving motion.
  if (entryId_ != 0) stop_routine(entryId_);
  // Tweens outlive the routine that started them, so each kept handle is cancelled as well.
  for (engine::TweenHandle& h : entry_) h.cancel();
  entry_.clear();
  if (engine::Entity* title = imageTitle.get()) {
    Tween::cancel(*title);
    Tween::alpha(*title, 0.0f, 0.3f).set_use_real_time();
  }
  // The target is measured from the resting place, not the current one: a button caught halfway up
  // still ends exactly 500 below its rest.
  if (engine::Entity* start = startButton.get())
    Tween::move_local(*start, startRest_ - up(kStartLeaveDrop), 0.2f).set_use_real_time();
  if (engine::Entity* bar = imgButtom.get())
    Tween::move_local(*bar, barRest_ - up(kBarDrop), 0.3f).set_delay(0.1f).set_use_real_time();
  // The name becomes an owned string here and LeaveTop takes it by value, so it lives in the
  // coroutine across the waits; a view could dangle.
  start_routine(LeaveTop(std::string(sceneName)));
}

engine::Routine TitleController::LeaveTop(std::string sceneName) {
  co_await engine::wait_real_seconds(0.3);
  for (engine::Entity* b : top_buttons()) Tween::alpha(*b, 1.0f, 0.3f).set_use_real_time();
  put(topButtonGroup, topRest_ + up(kTopRise));
  co_await engine::wait_real_seconds(0.5);
  // Reached about 0.8 s after the press, when the start button (0.2 s) and the bar (0.1 s delay
  // plus 0.3 s) have finished moving.
  PlayManager::Load(engine(), sceneName);
}

void TitleController::_StartButton() { Leave(GlobalDefines::kStage); }
void TitleController::_ElementsButton() { Leave(GlobalDefines::kElement); }

void TitleController::OpenPanel(const engine::Template& source, const std::string& name) {
  // activePopup is a weak reference, so destroying the open copy is enough to let the next panel
  // open.
  if (leaving_ || activePopup.get()) return;
  if (!source.valid()) {
    engine::log::warn("TitleController: no panel template for \"{}\"", name);
    return;
  }
  engine::Entity& copy = engine().spawn(source, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), panelTransform.get());
  copy.transform().local_position = glm::vec3(0.0f);
  copy.name = name;
  activePopup = &copy;
}

void TitleController::_MessageButton() { OpenPanel(panelMessage, panelMessage.name()); }
void TitleController::_ShopButton() { OpenPanel(panleShop, panleShop.name()); }
// The quests copy goes by the message panel's name: both are the one message panel of the screen.
void TitleController::_QuestsButton() { OpenPanel(panleQuests, panelMessage.name()); }
void TitleController::_SettingsButton() { OpenPanel(panleSettings, panleSettings.name()); }
void TitleController::_LoginButton() { OpenPanel(panelLogin, panelLogin.name()); }

}  // namespace frontend
