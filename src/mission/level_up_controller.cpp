#include "mission/level_up_controller.hpp"

#include "core/saved_keys.hpp"
#include "engine/analytics.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/prefs.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/text.hpp"
#include "mission/gameplay_controller.hpp"

#include <string>

namespace mission {
namespace keys = core::keys;

void LevelUpController::on_enable() {
  engine::Engine& e = engine();
  const engine::Prefs& prefs = e.prefs();
  const int last = keys::kLastLevel.read(prefs);
  // 1.
  if (engine::Text* t = previousText.get()) t->text = std::to_string(keys::kPreviousLevel.read(prefs));
  if (engine::Text* t = nextText.get()) t->text = std::to_string(last);
  // 2.
  e.analytics().log_event("PlayerLevelv111", {{"count", last}});
  // 3.
  for (const auto& object : gameObjectsToHide)
    if (engine::GameObject* o = object.get()) o->set_active(false);
  // 4. The medal animation draws over the interface through its own camera.
  if (engine::Canvas* canvas = _canvas.get()) {
    canvas->render_mode = engine::CanvasRenderMode::ScreenSpaceCamera;
    canvas->camera = animationCamera.get();
  }
  if (engine::GameObject* camera = animationCamera.get()) camera->set_active(true);
}

void LevelUpController::Play(const engine::AudioClipRef& clip) {
  if (engine::AudioSource* source = globalSource.get(); source && clip) source->play_one_shot(clip);
}

void LevelUpController::PlayMedal() { Play(medal); }
void LevelUpController::PlayPrevious() { Play(previous); }
void LevelUpController::PlayNext() { Play(next); }

void LevelUpController::_ContinueButton() {
  // 1.
  if (engine::GameObject* camera = animationCamera.get()) camera->set_active(false);
  game_object().set_active(false);
  // 2.
  const GameplayController* controller = GameplayController::Instance.get();
  const bool completed = controller && controller->isLevelCompleted;
  engine::GameObject* after = ((arenaMode && arenaMode()) || completed) ? levelComplete.get() : levelFail.get();
  if (after) after->set_active(true);
  // 3.
  if (engine::Canvas* canvas = _canvas.get()) {
    canvas->render_mode = engine::CanvasRenderMode::ScreenSpaceOverlay;
    canvas->camera.reset();
  }
}

}  // namespace mission
