/*
 * Runs the stage map's entry, exit and pop-ups. Creation remembers the laid-out places and puts
 * everything in its starting state, on_start begins the fly-in, and OutAnimations starts the
 * fly-out, whose end loads the next scene. The leaving_ flag links these paths: once set, it
 * refuses further departures and new pop-ups. Entry tweens are kept in flyIn_ so that the fly-out
 * can cancel them.
 */
#include "frontend/stage_controller.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/toggle.hpp"
#include "frontend/global_defines.hpp"
#include "frontend/play_manager.hpp"

namespace frontend {
namespace {

// The zero returned for a missing object is never applied, since put and the tweens skip that same
// object.
glm::vec3 place_of(const engine::WeakRef<engine::Entity>& object) {
  const engine::Entity* o = object.get();
  return o ? o->transform().local_position : glm::vec3(0.0f);
}

void put(const engine::WeakRef<engine::Entity>& object, glm::vec3 at) {
  if (engine::Entity* o = object.get()) o->transform().local_position = at;
}

}  // namespace

void StageController::on_create() {
  entity().tag = GlobalDefines::kStageControllerTag;
  for (const auto& picture : allStages)
    if (engine::Entity* p = picture.get()) p->transform().local_scale.y = 0.0f;
  for (const auto& icon : naviIcons)
    if (engine::Entity* i = icon.get()) i->transform().local_scale = glm::vec3(0.0f);
  // All three places must be read before the moves below, or the shifted positions would become
  // the targets. A left arrow laid out at x = -400 is remembered there and starts at -600.
  topBarRest_ = place_of(topBar);
  leftRest_ = place_of(leftArrow);
  rightRest_ = place_of(rightArrow);
  put(leftArrow, leftRest_ - glm::vec3(kArrowOffset, 0.0f, 0.0f));
  put(rightArrow, rightRest_ + glm::vec3(kArrowOffset, 0.0f, 0.0f));
  put(topBar, topBarRest_ + glm::vec3(0.0f, kTopBarOffset, 0.0f));
}

// The id is kept so that FlyOut can stop the routine partway.
void StageController::on_start() { flyInId_ = start_routine(FlyIn()); }

engine::Routine StageController::FlyIn() {
  if (engine::Entity* bar = topBar.get())
    track(engine::Tween::move_local(*bar, topBarRest_, 0.25f).set_ease(engine::Ease::InOutCubic).set_use_real_time());
  for (const auto& picture : allStages) {
    if (engine::Entity* p = picture.get()) track(engine::Tween::scale_y(*p, 1.0f, 0.2f).set_use_real_time());
    // Waiting one frame per list entry staggers the pictures: the tenth starts nine frames after
    // the first. An entry whose object is gone still uses its frame.
    co_await engine::next_frame();
  }
  // Matches the 0.2 s growth of a picture, so the icons and arrows start about when the last
  // picture is full size.
  co_await engine::wait_real_seconds(0.2);
  for (const auto& icon : naviIcons)
    if (engine::Entity* i = icon.get()) track(engine::Tween::scale(*i, glm::vec3(1.0f), 0.2f).set_use_real_time());
  if (engine::Entity* left = leftArrow.get()) track(engine::Tween::move_local(*left, leftRest_, 0.3f).set_use_real_time());
  if (engine::Entity* right = rightArrow.get()) track(engine::Tween::move_local(*right, rightRest_, 0.3f).set_use_real_time());
}

void StageController::OutAnimations(std::string_view sceneName) {
  if (leaving_) {
    engine::log::info("StageController: already leaving for \"{}\"; \"{}\" ignored", leavingFor_, sceneName);
    return;
  }
  leaving_ = true;
  // Copied into a member because the load happens later, when the caller's view may no longer
  // point at valid text.
  leavingFor_ = std::string(sceneName);
  start_routine(FlyOut());
}

void StageController::BackTtitle() { OutAnimations(GlobalDefines::kTitle); }

engine::Routine StageController::FlyOut() {
  co_await engine::next_frame();
  // The fly-in stops here: its pictures still growing or its arrows still coming would fight
  // the fly-out's motions.
  if (flyInId_ != 0) stop_routine(flyInId_);
  // Stopping the routine only prevents new tweens; those it already started run on their own and
  // are cancelled one by one.
  for (engine::TweenHandle& h : flyIn_) h.cancel();
  flyIn_.clear();
  if (engine::Entity* left = leftArrow.get())
    engine::Tween::move_local(*left, leftRest_ - glm::vec3(kArrowOffset, 0.0f, 0.0f), 0.2f).set_use_real_time();
  if (engine::Entity* right = rightArrow.get())
    engine::Tween::move_local(*right, rightRest_ + glm::vec3(kArrowOffset, 0.0f, 0.0f), 0.2f).set_use_real_time();
  for (const auto& picture : allStages)
    if (engine::Entity* p = picture.get()) engine::Tween::scale_y(*p, 0.0f, 0.1f).set_use_real_time();
  for (const auto& icon : naviIcons)
    if (engine::Entity* i = icon.get()) engine::Tween::scale(*i, glm::vec3(0.0f), 0.15f).set_use_real_time();
  // The callback holds a weak reference, so if this component is gone before the motion ends,
  // nothing is loaded and no dead object is read.
  const engine::WeakRef<StageController> self = this;
  auto load = [self] {
    if (StageController* c = self.get()) PlayManager::Load(c->engine(), c->leavingFor_);
  };
  if (engine::Entity* bar = topBar.get()) {
    // The load hangs on this tween because 0.2 s is the longest exit motion, level with the
    // arrows; pictures take 0.1 s and icons 0.15 s.
    engine::Tween::move_local(*bar, topBarRest_ + glm::vec3(0.0f, kTopBarOffset, 0.0f), 0.2f)
        .set_ease(engine::Ease::InOutCubic)
        .set_use_real_time()
        .set_on_complete(load);
  } else {
    // Without a top bar the screen still leaves, after the same time.
    engine::Tween::delayed_call(entity(), 0.2f, load).set_use_real_time();
  }
}

engine::Entity* StageController::OpenPopup(const engine::Template& source) {
  // The open copy is held weakly, so once it is destroyed this test passes again without anyone
  // clearing the field.
  if (leaving_ || openPopup_.get()) return nullptr;
  if (!source.valid()) {
    engine::log::warn("StageController: no pop-up template set");
    return nullptr;
  }
  engine::Entity* parent = panelTransform.get();
  engine::Entity& copy = engine().spawn(source, kPopupPosition, glm::quat(1, 0, 0, 0));
  // Placed within the panel, not kept where it was made: (0, 60, 0) becomes its place in it.
  if (parent) copy.set_parent(parent, false);
  // Written after the parenting so that it is read as a place within the panel. Without a panel
  // the copy stays unparented at the same coordinates.
  copy.transform().local_position = kPopupPosition;
  copy.name = source.name();
  openPopup_ = &copy;
  return &copy;
}

void StageController::StageFirst() { OpenPopup(stagePopup_First); }
void StageController::StageReplay() { OpenPopup(stagePopup_Replay); }
void StageController::StageComplete() { OpenPopup(stagePopup_Complete); }

void StageController::OpenShop(const char* tab) {
  engine::Entity* shop = OpenPopup(panelShop);
  // With a pop-up or the shop already open this returns early, so BuyGem does not switch an open
  // shop to the gem tab.
  if (!shop) return;
  for (engine::Toggle* toggle : shop->find_all_below<engine::Toggle>(true)) {
    // Tabs are matched by exact object name and the first match wins; renaming one in the template
    // leaves the shop open on its default tab, with a warning.
    if (toggle->entity().name == tab) {
      toggle->set_is_on(true);
      return;
    }
  }
  engine::log::warn("StageController: the shop has no tab \"{}\"", tab);
}

void StageController::BuyLife() { OpenShop(kLifeTab); }
void StageController::BuyCoin() { OpenShop(kCoinTab); }
void StageController::BuyGem() { OpenShop(kGemTab); }

}  // namespace frontend
