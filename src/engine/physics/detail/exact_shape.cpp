/*
 * Answers ray, sphere-overlap and point queries against boxes, spheres and capsules by closed
 * formulas. Each query is carried into the shape's local space, where the shape is centred on the
 * origin, and ray normals are rotated back to world space. The transform must be a rotation and
 * translation only, since the inverse used relies on that. A ray that starts inside a shape does
 * not hit it, and Kind::None matches nothing.
 */
#include "engine/physics/detail/exact_shape.hpp"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {
namespace {

// Entry of a ray into a sphere at `center`; `from` must be outside it.
bool ray_sphere(const btVector3& center, btScalar r, const btVector3& from, const btVector3& dir, btScalar max_t,
                btScalar& t) {
  // Solves t² + 2bt + c = 0, which has no leading factor because `dir` must have unit length. With
  // radius 1, a start 5 away and a ray aimed at the center, b = -5, c = 24, disc = 1 and the root
  // is 24 / (5 + 1) = 4.
  const btVector3 oc = from - center;
  const btScalar b = oc.dot(dir);
  const btScalar c = oc.length2() - r * r;
  if (c < 0 || b >= 0) return false;  // starts inside, or outside and heading away
  const btScalar disc = b * b - c;
  if (disc < 0) return false;
  // c / (-b + s) equals -b - s without the cancellation that far origins would cause.
  const btScalar root = c / (-b + std::sqrt(disc));
  if (root < 0 || root > max_t) return false;
  t = root;
  return true;
}

// Squared distance from p to the segment reaching `half` either way along `axis`. With half 1, a
// point 3 up the axis is 2 past the end and gives 4.
btScalar segment_distance2(const btVector3& p, int axis, btScalar half) {
  btVector3 q = p;
  q[axis] -= std::clamp(p[axis], -half, half);
  return q.length2();
}

}  // namespace

bool ExactShape::ray(const btTransform& world, const btVector3& from_world, const btVector3& dir_world,
                     btScalar max_t, btScalar& t_out, btVector3& normal_out) const {
  const btMatrix3x3& basis = world.getBasis();
  const btVector3 o = world.invXform(from_world);
  const btVector3 d = dir_world * basis;  // basisᵀ · dir
  switch (kind) {
    case Kind::Box: {
      // Intersects the ray's spans between each pair of opposite faces: the latest entry is the
      // hit, unless an exit comes before it. For a half extent of 1, a start at x = -5 heading
      // along +x enters at 4 and leaves at 6, with normal -x.
      btScalar t_min = -BT_LARGE_FLOAT, t_max = BT_LARGE_FLOAT;
      int hit_axis = -1;
      btScalar hit_sign = 0;
      for (int i = 0; i < 3; ++i) {
        const btScalar h = half_extents[i];
        // Parallel to these faces, the ray crosses neither: it misses if it starts outside them,
        // and otherwise this axis sets no limit. This also avoids dividing by zero.
        if (std::abs(d[i]) < btScalar(1e-12)) {
          if (o[i] < -h || o[i] > h) return false;
          continue;
        }
        const btScalar inv = btScalar(1) / d[i];
        btScalar t1 = (-h - o[i]) * inv, t2 = (h - o[i]) * inv;
        btScalar sign = -1;  // entering through the -h face
        if (t1 > t2) {
          std::swap(t1, t2);
          sign = 1;
        }
        if (t1 > t_min) {
          t_min = t1;
          hit_axis = i;
          hit_sign = sign;
        }
        t_max = std::min(t_max, t2);
        if (t_min > t_max) return false;
      }
      if (hit_axis < 0 || t_min < 0 || t_min > max_t) return false;  // inside, behind or too far
      btVector3 n(0, 0, 0);
      n[hit_axis] = hit_sign;
      t_out = t_min;
      normal_out = basis * n;
      return true;
    }
    case Kind::Sphere: {
      btScalar t;
      if (!ray_sphere(btVector3(0, 0, 0), radius, o, d, max_t, t)) return false;
      t_out = t;
      normal_out = basis * ((o + d * t) / radius);
      return true;
    }
    case Kind::Capsule: {
      if (segment_distance2(o, axis, half_height) < radius * radius) return false;  // starts inside
      btScalar best = BT_LARGE_FLOAT;
      btVector3 best_normal(0, 0, 0);
      // The side: the infinite cylinder around the axis, kept where it lies between the caps.
      btVector3 op = o, dp = d;
      op[axis] = 0;
      dp[axis] = 0;
      // With the axis part removed the direction is generally shorter than 1, so this quadratic
      // keeps its leading factor `a`; t still measures distance along the full ray. When `a` is
      // near zero the ray runs along the axis and only the caps can be hit.
      const btScalar a = dp.length2();
      if (a > btScalar(1e-12)) {
        const btScalar b = op.dot(dp);
        const btScalar c = op.length2() - radius * radius;
        const btScalar disc = b * b - a * c;
        if (c >= 0 && b < 0 && disc >= 0) {
          const btScalar t = c / (-b + std::sqrt(disc));
          const btScalar along = o[axis] + d[axis] * t;
          if (t <= max_t && along >= -half_height && along <= half_height) {
            best = t;
            best_normal = (op + dp * t) / radius;
          }
        }
      }
      for (int end = -1; end <= 1; end += 2) {
        btVector3 center(0, 0, 0);
        center[axis] = half_height * btScalar(end);
        btScalar t;
        // Limiting the search to `best` drops a cap that lies behind a hit already found.
        if (!ray_sphere(center, radius, o, d, std::min(max_t, best), t)) continue;
        const btVector3 p = o + d * t;
        if ((p[axis] - center[axis]) * btScalar(end) < 0) continue;  // that part of the sphere is inside the side
        if (t < best) {
          best = t;
          best_normal = (p - center) / radius;
        }
      }
      if (best > max_t) return false;
      t_out = best;
      normal_out = basis * best_normal;
      return true;
    }
    case Kind::None: break;
  }
  return false;
}

bool ExactShape::overlaps_sphere(const btTransform& world, const btVector3& center_world, btScalar r) const {
  const btVector3 q = world.invXform(center_world);
  switch (kind) {
    case Kind::Box: {
      btVector3 closest;
      // Clamping gives the box point nearest the sphere's center, or the center itself when it is
      // inside. For half extents of 1 and a center at x = 3, that point is x = 1, so a radius of 2
      // just touches, which counts as overlap.
      for (int i = 0; i < 3; ++i) closest[i] = std::clamp(q[i], -half_extents[i], half_extents[i]);
      return (q - closest).length2() <= r * r;
    }
    case Kind::Sphere: return q.length2() <= (r + radius) * (r + radius);
    case Kind::Capsule: return segment_distance2(q, axis, half_height) <= (r + radius) * (r + radius);
    case Kind::None: break;
  }
  return false;
}

// Strict comparisons: a point exactly on the surface is not contained.
bool ExactShape::contains(const btTransform& world, const btVector3& point) const {
  const btVector3 q = world.invXform(point);
  switch (kind) {
    case Kind::Box:
      return std::abs(q.x()) < half_extents.x() && std::abs(q.y()) < half_extents.y() &&
             std::abs(q.z()) < half_extents.z();
    case Kind::Sphere: return q.length2() < radius * radius;
    case Kind::Capsule: return segment_distance2(q, axis, half_height) < radius * radius;
    case Kind::None: break;
  }
  return false;
}

// Measured from the center, not across: a box 2 × 4 × 6 gives 1. A capsule is never thinner than
// its radius, so its length does not matter.
btScalar ExactShape::smallest_extent() const {
  switch (kind) {
    case Kind::Box: return std::min({half_extents.x(), half_extents.y(), half_extents.z()});
    case Kind::Sphere:
    case Kind::Capsule: return radius;
    case Kind::None: break;
  }
  return 0;
}

}  // namespace engine::physics_detail
