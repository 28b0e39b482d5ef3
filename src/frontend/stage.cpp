/*
 * Turns pointer events into a choice of one stage button. Down, exit and up share _isOn to decide
 * whether a press counts, and Choose then resets the stages listed by the controller before
 * marking this one. Without a controller the button still changes its own look and runs onChosen.
 */
#include "frontend/stage.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/global_defines.hpp"
#include "frontend/stage_controller.hpp"

namespace frontend {
namespace {

void show(engine::Image* image, const Stage::Background& look) {
  if (!image) return;
  image->sprite = look.sprite;
  image->color = look.color;
}

}  // namespace

void Stage::on_create() {
  // The controller sets this tag in its own on_create, so the lookup needs that to have run first
  // or the object to be tagged already.
  if (engine::Entity* screen = engine().find_tagged(GlobalDefines::kStageControllerTag))
    _StageController = screen->find<StageController>();
  if (!_StageController)
    engine::log::warn("Stage \"{}\": no object tagged \"{}\"; choosing it changes only its own look", entity().name,
                      GlobalDefines::kStageControllerTag);
  myImage = entity().find<engine::Image>();
  // Remembered before any choice blackens the star, because SetNormal restores this colour.
  if (engine::Image* star = starImage.get()) myStarDefultColor = star->color;
}

void Stage::on_pointer_down(const engine::PointerEvent&) { _isOn = true; }

void Stage::on_pointer_exit(const engine::PointerEvent&) { _isOn = false; }

void Stage::on_pointer_up(const engine::PointerEvent&) {
  // Press, slide off, slide back and release chooses nothing: leaving cleared the flag and
  // returning does not set it.
  if (!_isOn) return;
  _isOn = false;
  Choose();
}

void Stage::Choose() {
  if (StageController* controller = _StageController.get()) {
    for (const auto& stage : controller->_Stage)
      if (Stage* s = stage.get()) s->SetNormal();
  }
  // Covers a button missing from the controller's list. Resetting must come before SetChosen, or
  // it would wipe the chosen look.
  SetNormal();
  SetChosen();
  // Runs last, so the handler already sees chosen() as true.
  if (onChosen) onChosen();
}

void Stage::SetNormal() {
  chosen_ = false;
  show(myImage.get(), defultBg);
  if (engine::Text* text = myText.get()) text->color = kNormalNumber;
  if (engine::Image* star = starImage.get()) star->color = myStarDefultColor;
}

void Stage::SetChosen() {
  chosen_ = true;
  show(myImage.get(), activeBg);
  if (engine::Text* text = myText.get()) text->color = kChosenMark;
  if (engine::Image* star = starImage.get()) star->color = kChosenMark;
}

}  // namespace frontend
