/*
 * Swings the gun around its rest position in step with the speed of the player found below the
 * topmost parent.
 */
#include "kit/kv_gun_bob.hpp"

#include "engine/engine.hpp"
#include "kit/player_motion.hpp"

#include <cmath>

namespace kit {

void kv_GunBob::on_create() { rest_ = transform().local_position; }

void kv_GunBob::on_frame() {
  const float dt = engine().clock().frame_seconds();
  const engine::Transform* root = &transform();
  while (root->parent()) root = root->parent();
  auto* motion = root->entity().find_below<PlayerMotion>();
  const float speed = motion ? motion->MoveSpeed() : 0.0f;
  // Adding up the phase keeps the swing continuous when the speed changes.
  phase_ += dt * frequency * speed;
  // Full size at 4.5, capped at 1.6 times from 7.2 upwards.
  const float k = amplitude * intensity * std::min(speed / 4.5f, 1.6f);
  glm::vec3 target = rest_ + glm::vec3(std::sin(phase_) * k, -std::abs(std::cos(phase_)) * k, 0.0f);
  transform().local_position = glm::mix(transform().local_position, target, std::min(1.0f, dt * 10.0f));
}

}  // namespace kit
