/*
 * Each shot adds to a pitch and yaw offset, and every frame shrinks both and writes them as the
 * transform's whole local rotation.
 */
#include "kit/kv_recoil.hpp"

#include "engine/engine.hpp"
#include "engine/transform.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

void kv_Recoil::SetRecoil(float amount, float speed) {
  kick_ = std::min(kick_ + amount * kickPerAmount, maximumKick);
  yaw_ += engine().random().range(-0.5f, 0.5f) * amount * kickPerAmount * 0.3f;
  speed_ = std::max(speed, 0.1f);
  ++shots;
}

void kv_Recoil::on_frame() {
  const float dt = engine().clock().frame_seconds();
  // Exponential decay keeps recovery independent of frame rate: at speed 2, a tenth of a second
  // leaves exp(-0.8), about 45%, of the kick.
  const float keep = std::exp(-speed_ * 4.0f * dt);
  kick_ *= keep;
  yaw_ *= keep;
  transform().local_rotation = engine::Transform::euler_to_quat({-kick_, yaw_, 0.0f});
}

}  // namespace kit
