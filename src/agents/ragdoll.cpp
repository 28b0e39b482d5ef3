#include "agents/ragdoll.hpp"

#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/body.hpp"

namespace agents {

void Ragdoll::on_create() {
  collect();
  SetRagdoll(false);
}

void Ragdoll::collect() {
  parts_.clear();
  for (auto* body : entity().find_all_below<engine::Body>(true))
    if (&body->entity() != &entity()) parts_.emplace_back(body);
}

void Ragdoll::SetRagdoll(bool on, const glm::vec3& hit_from, float push_speed) {
  on_ = on;
  // The body falls away from the hit (backwards when the hit came from nowhere in particular).
  glm::vec3 away = transform().position() - hit_from;
  away.y = 0.0f;
  away = glm::length(away) > 1e-3f ? glm::normalize(away) : -transform().forward();
  for (const auto& ref : parts_) {
    engine::Body* body = ref.get();
    if (!body) continue;
    body->set_kinematic(!on);
    if (!on) continue;
    for (auto* collider : body->entity().find_all<engine::Collider>()) collider->set_enabled(true);
    body->wake_up();
    if (push_speed > 0.0f) {
      // Pushed above its middle, every part tips over instead of staying stacked.
      const glm::vec3 top = body->entity().transform().position() + glm::vec3(0.0f, 0.25f, 0.0f);
      body->add_force_at_position(away * (push_speed * body->mass()), top, engine::ForceMode::Impulse);
    }
  }
}

}  // namespace agents
