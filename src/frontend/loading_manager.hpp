#pragma once
// The mission loading panel of the menu: when opened with a request (`loading`, set by the
// briefing's start button) it loads "GamePlay 1" in the background and stays on screen across the
// scene change; opened without one it closes again after 2 seconds.
#include "engine/component.hpp"
#include "engine/routine.hpp"
#include "engine/statics.hpp"

namespace frontend {

class LoadingManager : public engine::Component {
 public:
  static constexpr const char* kMissionScene = "GamePlay 1";

  /// A mission load is requested (shared by every instance).
  static inline engine::ResettableStatic<bool> loading{false};
  static inline engine::ResettableStatic<bool> onceAd{true};

  /// The chosen level ("currentLevel"), read when the load starts.
  int levelNumber = 0;

  /// Keeps the panel's object across the scene change and starts the loading routine.
  void on_enabled() override;
  engine::Routine LoadingRoutine();
};

}  // namespace frontend
