#pragma once
// The mission's keys that are not the gun's: the back key (Escape, a pad's start button, a phone's
// back button) pauses the mission, resumes it from the pause panel and closes the settings panel;
// the injection key uses an adrenaline injection as the HUD's heal button does. Reads the engine's
// input, so a keyboard, a pad and a script all reach the same handlers as the buttons.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace mission {

class GameplayController;

class MissionKeys : public engine::Component {
 public:
  /// The controller of the mission; `GameplayController::Instance` when not set.
  engine::WeakRef<GameplayController> controller;

  void on_frame() override;

  /// What the back key does now: pause, resume, close the settings, or nothing (loading, the
  /// shop and the result screens have buttons of their own).
  static void Back(GameplayController& mission);
  /// The mission is in play: no overlay panel open, not over.
  static bool InPlay(const GameplayController& mission);
};

}  // namespace mission
