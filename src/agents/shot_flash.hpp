#pragma once
// The muzzle flash of a soldier's shots: on the frame after each round he fires, the particle
// flash at his rifle's muzzle bursts once. On the soldier's root, beside his EnemyAgent.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class ParticleEmitter;
}

namespace agents {

class EnemyAgent;

/// The object at the rifle's barrel end that carries the flash.
inline constexpr const char* kMuzzleFlashName = "MuzzleFlash";

class ShotFlash : public engine::Component {
 public:
  /// Flashes shown so far (one per round fired).
  int Flashes() const { return flashes_; }

  void on_start() override;
  void after_frame() override;

 private:
  engine::WeakRef<EnemyAgent> agent_;
  engine::WeakRef<engine::ParticleEmitter> flash_;
  int seen_shots_ = 0;
  int flashes_ = 0;
};

}  // namespace agents
