/*
 * Shifts the gun against the look movement, around the local position it had at creation.
 */
#include "kit/kv_sway_smoother.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"

#include <algorithm>

namespace kit {

void kv_SwaySmoother::on_create() { rest_ = transform().local_position; }

void kv_SwaySmoother::on_frame() {
  const float dt = engine().clock().frame_seconds();
  const glm::vec2 look = engine::Input::of(engine()).touch_controls().look_delta;
  const float sx = std::clamp(-look.x * amount, -maximumSway, maximumSway);
  const float sy = std::clamp(-look.y * amount, -maximumSway, maximumSway);
  const glm::vec3 target = rest_ + glm::vec3(sx, sy, 0.0f);
  // Capping the blend at 1 prevents overshoot: at smoothness 4, a frame of 0.25 seconds or longer
  // lands exactly on the target.
  transform().local_position = glm::mix(transform().local_position, target, std::min(1.0f, dt * smoothness));
}

}  // namespace kit
