#pragma once
// The medal burst inside the level-up screen: a dimming veil fades in, light rays turn slowly
// behind the medal, the medal appears on its key frame, and the burst fades out and removes itself.
// Everything runs in real time, so it also plays over a frozen fail panel.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
}

namespace mission {

class LevelupPopup : public engine::Component {
 public:
  static constexpr float kFadeInSeconds = 0.5f;
  static constexpr float kRayTurnDegrees = -2.0f;
  static constexpr float kRayTurnSeconds = 0.1f;
  static constexpr float kLightSeconds = 1.0f;
  static constexpr float kOutDelaySeconds = 2.0f;
  static constexpr float kOutPauseSeconds = 0.1f;
  static constexpr float kFadeOutSeconds = 0.2f;

  engine::WeakRef<engine::Entity> medal, backLight, backFade;

  void on_create() override;
  void on_start() override;
  void on_frame() override;

  /// Key frame: the light comes up over a second and the medal shows.
  void MedalActive();
  /// Key frame: two seconds later the burst fades out and removes itself.
  void InAnimation();

 private:
  engine::Routine OutSequence();
};

}  // namespace mission
