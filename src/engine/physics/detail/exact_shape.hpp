#pragma once
// Closed-form ray and sphere tests for boxes, spheres and capsules: Bullet's general convex ray
// cast is iterative and misses capsules by millimetres, and aim rays must be exact.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

struct ExactShape {
  enum class Kind { Box, Sphere, Capsule, None };
  Kind kind = Kind::None;
  btVector3 half_extents{0, 0, 0};  // box
  btScalar radius = 0;              // sphere, capsule
  btScalar half_height = 0;         // capsule: half the length of its core segment
  int axis = 1;                     // capsule

  /// First entry of the ray `from + t·dir` (dir unit length) into the shape placed at `world`, with
  /// 0 <= t <= max_t. A ray that starts inside the shape does not hit it.
  bool ray(const btTransform& world, const btVector3& from, const btVector3& dir, btScalar max_t, btScalar& t,
           btVector3& normal) const;
  /// Whether a sphere touches or overlaps the shape placed at `world`.
  bool overlaps_sphere(const btTransform& world, const btVector3& center, btScalar radius) const;
  /// Whether a world point lies strictly inside the shape.
  bool contains(const btTransform& world, const btVector3& point) const;
  /// Smallest half extent (for CCD and margins).
  btScalar smallest_extent() const;
};

}  // namespace engine::physics_detail
