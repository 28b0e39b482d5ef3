#pragma once
// Bobs the gun pivot while the player walks; the gun calls it with an intensity (1 at the hip,
// 0.01 while aiming) and the aiming flag.
#include "engine/component.hpp"

#include <glm/glm.hpp>

namespace kit {

class kv_GunBob : public engine::Component {
 public:
  float intensity = 1.0f;
  bool aiming = false;
  /// Bob height and width in metres at intensity 1 and walking speed.
  float amplitude = 0.012f;
  float frequency = 1.6f;

  void SetIntensity(float value) { intensity = value; }
  void SetAiming(bool value) { aiming = value; }

  void on_create() override;
  void on_frame() override;

 private:
  glm::vec3 rest_{0.0f};
  float phase_ = 0.0f;
};

}  // namespace kit
