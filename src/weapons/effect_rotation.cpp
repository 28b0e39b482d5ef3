/*
 * Builds the quaternions that lay effects on surfaces. from_up_to and facing share turn, which
 * takes the shortest arc from a fixed axis to the normal; look_rotation builds a full basis
 * instead, so it also controls roll.
 */
#include "weapons/effect_rotation.hpp"

#include <cmath>

namespace weapons {
namespace {
glm::quat turn(const glm::vec3& from, const glm::vec3& normal) {
  // A near-zero normal falls back to the axis itself, which gives no rotation instead of a
  // division by zero.
  const glm::vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : from;
  if (glm::dot(n, from) < -0.9999f) {
    // Opposite vectors: half a turn about any axis across them.
    const glm::vec3 axis = std::abs(from.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(glm::cross(from, axis)));
  }
  return glm::quat(from, n);
}
}  // namespace

glm::quat from_up_to(const glm::vec3& normal) { return turn(glm::vec3(0.0f, 1.0f, 0.0f), normal); }
glm::quat facing(const glm::vec3& normal) { return turn(glm::vec3(0.0f, 0.0f, 1.0f), normal); }

glm::quat look_rotation(const glm::vec3& direction, const glm::vec3& up) {
  if (glm::length(direction) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = glm::normalize(direction);
  glm::vec3 u = std::abs(glm::dot(f, glm::normalize(up))) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : up;
  // Right, up and forward must stay in this cross-product order to form a proper rotation.
  const glm::vec3 r = glm::normalize(glm::cross(u, f));
  u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

}  // namespace weapons
