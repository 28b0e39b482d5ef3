#pragma once
// Forwards the level-up animation's key frames to the medal burst.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace mission {

class LevelupPopup;

class LevelupEffect : public engine::Component {
 public:
  engine::WeakRef<LevelupPopup> _LevelupPopup;

  void InAnimation();
  void MedalActive();
};

}  // namespace mission
