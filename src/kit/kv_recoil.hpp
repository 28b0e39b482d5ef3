#pragma once
// The recoil driver: each shot kicks the gun pivot up (and a little sideways); the kick recovers
// at the gun's recoil speed.
#include "engine/component.hpp"

namespace kit {

class kv_Recoil : public engine::Component {
 public:
  /// Degrees of pitch per unit of recoil amount.
  float kickPerAmount = 0.35f;
  /// Largest pitch kick in degrees.
  float maximumKick = 12.0f;

  /// Called on every shot with the gun's `RecoilAmount` and `RecoilSpeed`.
  void SetRecoil(float amount, float speed);
  float CurrentKick() const { return kick_; }
  int shots = 0;

  void on_frame() override;

 private:
  float kick_ = 0.0f;
  float yaw_ = 0.0f;
  float speed_ = 2.0f;
};

}  // namespace kit
