#include "kit/kv_camera_shaker.hpp"

#include "engine/engine.hpp"
#include "engine/transform.hpp"

#include <algorithm>

namespace kit {

void kv_CameraShaker::on_create() {
  OrigiPosition = transform().local_position;
  DefaultCamRot = transform().local_rotation;
  basePosition_ = writtenPosition_ = OrigiPosition;
  baseRotation_ = writtenRotation_ = DefaultCamRot;
}

void kv_CameraShaker::on_enabled() {
  auto& hub = kv_EventHub::of(engine());
  shakeToken_ = hub.LocalShake.subscribe([this](float a, float d, float i, bool aim) { OnShake(a, d, i, aim); });
  postEffectToken_ = hub.PostEffectChange.subscribe([] {});
}

void kv_CameraShaker::on_disabled() {
  auto& hub = kv_EventHub::of(engine());
  hub.LocalShake.unsubscribe(shakeToken_);
  hub.PostEffectChange.unsubscribe(postEffectToken_);
  if (shaking_) restore();
}

void kv_CameraShaker::OnShake(float /*amount*/, float duration, float intense, bool aim) {
  // The running shake's offsets carry over, so rapid fire does not snap the camera back each shot.
  shaking_ = duration > 0.0f;
  elapsed_ = 0.0f;
  duration_ = duration;
  intense_ = intense;
  aim_ = aim;
  if (!shaking_) restore();
}

glm::vec3 kv_CameraShaker::basePosition() const {
  const glm::vec3 current = transform().local_position;
  return current == writtenPosition_ ? basePosition_ : current;
}

glm::quat kv_CameraShaker::baseRotation() const {
  const glm::quat current = transform().local_rotation;
  return current == writtenRotation_ ? baseRotation_ : current;
}

void kv_CameraShaker::restore() {
  shaking_ = false;
  transform().local_position = basePosition();
  transform().local_rotation = baseRotation();
  positionOffset_ = glm::vec3(0.0f);
  rotationOffset_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void kv_CameraShaker::on_frame() {
  if (!shaking_) return;
  const float dt = engine().clock().frame_seconds();
  elapsed_ += dt;
  if (elapsed_ >= duration_) {
    restore();
    return;
  }
  const float p = elapsed_ / duration_;
  const float damper = 1.0f - std::clamp(4.0f * p - 3.0f, 0.0f, 1.0f);
  auto& random = engine().random();
  const float x = (2.0f * random.value() - 1.0f) * intense_ * damper;
  const float y = (2.0f * random.value() - 1.0f) * intense_ * damper;
  const float position_k = aim_ ? 1.0f : 3.0f;
  const float rotation_k = aim_ ? 25.0f : 40.0f;
  // The camera's pose without this shake, then the new offsets on top of it.
  const glm::vec3 base_position = basePosition();
  const glm::quat base_rotation = baseRotation();
  positionOffset_ = glm::mix(positionOffset_, glm::vec3(x * position_k, y * position_k, 0.0f), std::min(1.0f, dt * 17.0f));
  // The offset is taken from the rest pose, whose own roll it keeps: reading a component of the
  // rest rotation as degrees of roll would tip a camera that rests rolled toward zero.
  const glm::quat target = engine::Transform::euler_to_quat({x * rotation_k, y * rotation_k, 0.0f});
  rotationOffset_ = glm::slerp(rotationOffset_, target, std::min(1.0f, dt * 12.0f));
  transform().local_position = base_position + positionOffset_;
  transform().local_rotation = base_rotation * rotationOffset_;
  writtenPosition_ = transform().local_position;
  writtenRotation_ = transform().local_rotation;
  basePosition_ = base_position;
  baseRotation_ = base_rotation;
}

}  // namespace kit
