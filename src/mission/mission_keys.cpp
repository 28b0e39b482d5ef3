/*
 * Polls the engine's control state each frame and turns its pause and injection taps into calls of
 * the controller's own button handlers. Which handler a pause tap reaches depends on the panels
 * open at that moment, so no state is kept here.
 */
#include "mission/mission_keys.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input.hpp"
#include "mission/gameplay_controller.hpp"

namespace mission {
namespace {

// An unset panel counts as closed.
bool is_open(const engine::WeakRef<engine::Entity>& panel) {
  const engine::Entity* p = panel.get();
  return p && p->active();
}

}  // namespace

bool MissionKeys::InPlay(const GameplayController& mission) {
  if (mission.isLevelCompleted || mission.isLevelFailed) return false;
  for (const auto* panel : {&mission.levelPausePanel, &mission.settingPanel, &mission.shopPanel, &mission.loadingPanel})
    if (is_open(*panel)) return false;
  return is_open(mission.gameplayPanel);
}

void MissionKeys::Back(GameplayController& mission) {
  // The result screens, the loading overlay and the shop are left by their own buttons.
  if (mission.isLevelCompleted || mission.isLevelFailed) return;
  if (is_open(mission.loadingPanel) || is_open(mission.shopPanel)) return;
  // The order decides when several panels are active: settings over pause over gameplay, so one
  // press undoes only one layer.
  if (is_open(mission.settingPanel)) {
    mission._CloseSettingButton();
  } else if (is_open(mission.levelPausePanel)) {
    mission._ResumeButton();
  } else if (is_open(mission.gameplayPanel)) {
    mission._PauseButton();
  }
}

void MissionKeys::on_frame() {
  GameplayController* mission = controller.get();
  if (!mission) mission = GameplayController::Instance.get();
  if (!mission) return;
  const engine::TouchControlsState& keys = engine::Input::of(engine()).touch_controls();
  if (keys.pause_tap) {
    Back(*mission);
    // A pause tap uses up the frame, so an injection tapped together with it is dropped.
    return;
  }
  if (keys.injection_tap && InPlay(*mission)) mission->_InjectionButton();
}

}  // namespace mission
