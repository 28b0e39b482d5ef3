#pragma once
// An explosion's push on everything that shakes: after `Delay` it plays the object's particles and
// stresses every shake receiver within `Range` by (1 - (d / Range)^2) x `MaximumStress`.
#include "engine/component.hpp"

namespace weapons {

class TraumaInducer : public engine::Component {
 public:
  float Delay = 1.0f;
  float MaximumStress = 0.6f;
  float Range = 45.0f;

  /// The stress at distance `d` (none beyond the range, or with no range at all).
  static float StressAt(float d, float range, float maximum);

  /// Waits, plays the particles and stresses the receivers (started by whoever spawns the blast).
  engine::Routine StartParticles();
  /// The same without the wait.
  int InduceNow();
};

}  // namespace weapons
