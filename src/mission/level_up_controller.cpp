#include "mission/level_up_controller.hpp"

#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/ui_root.hpp"
#include "engine/ui/text.hpp"
#include "mission/gameplay_controller.hpp"

#include <string>

namespace mission {
namespace keys = core::keys;

void LevelUpController::on_enabled() {
  engine::Engine& e = engine();
  const engine::Prefs& prefs = e.prefs();
  const int last = keys::kLastLevel.read(prefs);
  // The level reached and the one before it.
  if (engine::Text* t = previousText.get()) t->text = std::to_string(keys::kPreviousLevel.read(prefs));
  if (engine::Text* t = nextText.get()) t->text = std::to_string(last);
  e.analytics().log_event("PlayerLevelv111", {{"count", last}});
  // The interface behind the medal is hidden while it plays.
  for (const auto& object : gameObjectsToHide)
    if (engine::Entity* o = object.get()) o->set_active(false);
  // The medal animation draws over the interface through its own camera.
  if (engine::UiRoot* canvas = _canvas.get()) {
    canvas->root_mode = engine::UiRootMode::OnCamera;
    canvas->camera = animationCamera.get();
  }
  if (engine::Entity* camera = animationCamera.get()) camera->set_active(true);
}

void LevelUpController::Play(const engine::SoundClipRef& clip) {
  if (engine::SoundSource* source = globalSource.get(); source && clip) source->play_once(clip);
}

void LevelUpController::PlayMedal() { Play(medal); }
void LevelUpController::PlayPrevious() { Play(previous); }
void LevelUpController::PlayNext() { Play(next); }

void LevelUpController::_ContinueButton() {
  if (engine::Entity* camera = animationCamera.get()) camera->set_active(false);
  entity().set_active(false);
  // Back to the results the level-up interrupted: completion, arena end or failure.
  const GameplayController* controller = GameplayController::Instance.get();
  const bool completed = controller && controller->isLevelCompleted;
  engine::Entity* after = ((arenaMode && arenaMode()) || completed) ? levelComplete.get() : levelFail.get();
  if (after) after->set_active(true);
  // The interface is drawn as an overlay again.
  if (engine::UiRoot* canvas = _canvas.get()) {
    canvas->root_mode = engine::UiRootMode::Overlay;
    canvas->camera.reset();
  }
}

}  // namespace mission
