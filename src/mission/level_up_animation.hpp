#pragma once
// The level-up screen's animation as a timeline of key frames (real time, from each showing):
// the old level's sound, the medal's entrance, the new level's sound, and the burst's exit cue.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace mission {

class LevelUpController;
class LevelupEffect;

class LevelUpAnimation : public engine::Component {
 public:
  static constexpr float kPreviousAt = 0.2f;
  static constexpr float kMedalAt = 0.6f;
  static constexpr float kNextAt = 1.2f;
  static constexpr float kOutCueAt = 1.4f;

  engine::WeakRef<LevelUpController> screen;
  engine::WeakRef<LevelupEffect> effect;

  void on_enabled() override;

 private:
  engine::Routine Play();
};

}  // namespace mission
