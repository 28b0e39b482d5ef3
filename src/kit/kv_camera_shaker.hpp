#pragma once
// Shakes the player camera on every shot and explosion (the hub's local shake event): a short
// jitter, full for three quarters of its time and fading over the last quarter, after which the
// camera returns exactly to rest. A new shake restarts it. The jitter is kept as an offset on top
// of the camera's own pose, so the player controller may keep moving the camera (crouch, look)
// while it shakes.
#include "engine/component.hpp"
#include "kit/kv_event_hub.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kit {

class kv_CameraShaker : public engine::Component {
 public:
  glm::vec3 OrigiPosition{0.0f};
  glm::quat DefaultCamRot{1.0f, 0.0f, 0.0f, 0.0f};

  void OnShake(float amount, float duration, float intense, bool aim);
  bool shaking() const { return shaking_; }

  void on_create() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_frame() override;

 private:
  void restore();
  glm::vec3 basePosition() const;
  glm::quat baseRotation() const;

  glm::vec3 positionOffset_{0.0f};
  glm::quat rotationOffset_{1.0f, 0.0f, 0.0f, 0.0f};
  // The pose written last; a different pose means another component set the camera since.
  glm::vec3 writtenPosition_{0.0f};
  glm::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  // The camera's own pose under the last offsets, kept so that the rest comes back bit for bit.
  glm::vec3 basePosition_{0.0f};
  glm::quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  EventToken shakeToken_ = 0;
  EventToken postEffectToken_ = 0;
  bool shaking_ = false;
  float elapsed_ = 0.0f;
  float duration_ = 0.0f;
  float intense_ = 0.0f;
  bool aim_ = false;
};

}  // namespace kit
