/*
 * Answers three separate questions for a soldier's senses: whether a point is inside his view
 * cone, whether a ray to it is unobstructed, and which body and head points a target offers. The
 * functions keep no state and do not call each other.
 */
#include "agents/perception.hpp"

#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

namespace agents {

bool in_view_cone(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& point, float range,
                  float half_angle_degrees, float close_range) {
  const glm::vec3 to = point - eye;
  const float distance = glm::length(to);
  if (distance <= close_range) return true;
  if (distance > range) return false;
  // The angle is judged on the ground plane only, so height counts towards the range but not the
  // cone.
  glm::vec2 flat_to(to.x, to.z);
  glm::vec2 flat_forward(forward.x, forward.z);
  if (glm::length(flat_to) < 1e-4f) return true;  // straight above or below
  if (glm::length(flat_forward) < 1e-4f) return false;
  flat_to = glm::normalize(flat_to);
  flat_forward = glm::normalize(flat_forward);
  const float cos_angle = std::clamp(glm::dot(flat_to, flat_forward), -1.0f, 1.0f);
  // Cosine falls as the angle grows, hence >=: with a half-angle of 60 degrees the limit is 0.5,
  // and a point 45 degrees off gives 0.71 and is seen.
  return cos_angle >= std::cos(glm::radians(half_angle_degrees));
}

bool line_of_sight(const engine::Physics& physics, const glm::vec3& eye, const glm::vec3& point,
                   const engine::Entity* target, engine::LayerMask mask) {
  const glm::vec3 to = point - eye;
  const float distance = glm::length(to);
  if (distance < 1e-4f) return true;
  const auto hit = physics.cast_ray(eye, to / distance, distance, mask, engine::QueryTriggers::Ignore);
  if (!hit || !hit->object) return true;
  return target && (hit->object == target || hit->object->is_child_of(*target));
}

TargetPoints target_points(const engine::Entity& target) {
  TargetPoints p;
  const glm::vec3 origin = target.transform().position();
  const engine::Collider* collider = target.find<engine::Collider>();
  if (collider && collider->in_world()) {
    const glm::vec3 lo = collider->bounds_min();
    const glm::vec3 hi = collider->bounds_max();
    p.body = (lo + hi) * 0.5f;
    // For bounds from 0 to 1.8 m the body is at 0.9 and the head at 1.6; a very low collider keeps
    // the head at its middle.
    p.head = glm::vec3(p.body.x, std::max(p.body.y, hi.y - 0.2f), p.body.z);
    return p;
  }
  p.body = origin + glm::vec3(0.0f, 1.1f, 0.0f);
  p.head = origin + glm::vec3(0.0f, 1.6f, 0.0f);
  return p;
}

}  // namespace agents
