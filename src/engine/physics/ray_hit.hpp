#pragma once
// What a ray or a shape cast struck.
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Entity;
class Body;

struct RayHit {
  Collider* collider = nullptr;
  /// The struck collider's object (its tag is the surface tag).
  Entity* object = nullptr;
  /// The struck point in world space (for a shape cast: the contact point).
  glm::vec3 point{0.0f};
  /// The surface normal at `point`, unit length, facing back toward the caster.
  glm::vec3 normal{0.0f};
  /// Distance along the ray from its origin to `point` (for a shape cast: how far the shape moved).
  float distance = 0.0f;
  /// Index of the struck triangle for a mesh collider, -1 otherwise.
  int triangle_index = -1;

  /// The body the struck collider belongs to, or null.
  Body* body() const;
};

}  // namespace engine
