#pragma once
// Something an explosion shakes: it gathers stress (0 to 1) that ebbs away over time, and on the
// player's camera it turns a fresh stress into a shake of that camera.
#include "engine/component.hpp"

namespace kit {

class kv_ShakeReceiver : public engine::Component {
 public:
  float stress = 0.0f;
  /// Stress lost per second.
  float recovery = 1.5f;
  /// Raise the local player's camera shake on each stress.
  bool shakeCamera = false;

  void InduceStress(float amount);

  void on_frame() override;
};

}  // namespace kit
