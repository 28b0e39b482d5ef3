#pragma once
// What a soldier can see: a view cone with a reach, and a line-of-sight ray through the physics
// world that only the target itself may stop.
#include "engine/physics/layers.hpp"

#include <glm/glm.hpp>

namespace engine {
class Entity;
class Physics;
}  // namespace engine

namespace agents {

/// Whether `point` lies within `range` of `eye` and within `half_angle_degrees` of the horizontal
/// `forward`, or anywhere within `close_range` (a soldier notices someone right beside him).
bool in_view_cone(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& point, float range,
                  float half_angle_degrees, float close_range);

/// Whether the ray from `eye` to `point` reaches it without striking anything on `mask` other than
/// `target` or an object below it. Trigger volumes never block.
bool line_of_sight(const engine::Physics& physics, const glm::vec3& eye, const glm::vec3& point,
                   const engine::Entity* target, engine::LayerMask mask);

/// The points a soldier looks and aims at on a person: the middle of the body and the head,
/// taken from the person's collider (or from its position for a person without one).
struct TargetPoints {
  glm::vec3 body{0.0f};
  glm::vec3 head{0.0f};
};
TargetPoints target_points(const engine::Entity& target);

}  // namespace agents
