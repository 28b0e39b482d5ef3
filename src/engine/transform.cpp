/*
 * Keeps only values relative to the parent and works out world values by walking up the parent
 * chain on each call, so nothing needs invalidating when an ancestor moves. The world setters
 * convert the wanted value into the parent's space and write the local fields. Points go through
 * full matrices, scale included, while directions use rotation alone. Angles pass through one pair
 * of conversions that share the order Y, X, Z.
 */
#include "engine/transform.hpp"

#include "engine/entity.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>

namespace engine {

Transform* Transform::parent() const {
  Entity* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

glm::mat4 Transform::local_matrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), local_position);
  m *= glm::mat4_cast(local_rotation);
  return glm::scale(m, local_scale);
}

glm::mat4 Transform::local_to_world() const {
  const Transform* p = parent();
  return p ? p->local_to_world() * local_matrix() : local_matrix();
}

// Needs a non-zero scale on each axis up the chain, since a flattened matrix has no inverse.
glm::mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

glm::vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transform_point(local_position) : local_position;
}

void Transform::set_position(const glm::vec3& world_position) {
  const Transform* p = parent();
  local_position = p ? p->inverse_transform_point(world_position) : world_position;
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * local_rotation : local_rotation;
}

void Transform::set_rotation(const glm::quat& world_rotation) {
  const Transform* p = parent();
  // The parent's inverse cancels the parent's turn when rotation() multiplies it back in;
  // normalizing keeps rounding errors from building up.
  local_rotation = glm::normalize(p ? glm::inverse(p->rotation()) * world_rotation : world_rotation);
}

glm::quat Transform::euler_to_quat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::quat_to_euler(const glm::quat& q) {
  // Inverse of Y * X * Z: read the angles off the rotation matrix.
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the sine just past 1, for which asin would return not-a-number.
  const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Pitched straight up or down, yaw and roll turn about the same axis, so roll is set to 0 and
    // yaw carries both.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
  // Results lie in 0..360, so -90 becomes 270. The same rotation may come back as other angles:
  // (120, 0, 0) returns as (60, 180, 180).
  for (int i = 0; i < 3; ++i)
    if (deg[i] < 0.0f) deg[i] += 360.0f;
  return deg;
}

glm::vec3 Transform::euler_angles() const { return quat_to_euler(rotation()); }
void Transform::set_euler_angles(const glm::vec3& degrees) { set_rotation(euler_to_quat(degrees)); }
glm::vec3 Transform::local_euler_angles() const { return quat_to_euler(local_rotation); }
void Transform::set_local_euler_angles(const glm::vec3& degrees) { local_rotation = euler_to_quat(degrees); }

glm::vec3 Transform::world_scale() const {
  const Transform* p = parent();
  return p ? p->world_scale() * local_scale : local_scale;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

glm::vec3 Transform::transform_point(const glm::vec3& p) const {
  return glm::vec3(local_to_world() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::inverse_transform_point(const glm::vec3& p) const {
  return glm::vec3(world_to_local() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::transform_direction(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::inverse_transform_direction(const glm::vec3& d) const {
  return glm::inverse(rotation()) * d;
}

void Transform::translate(const glm::vec3& offset, Space space) {
  // A Self offset is turned but not scaled: its length is in world units.
  set_position(position() + (space == Space::Self ? transform_direction(offset) : offset));
}

void Transform::rotate(const glm::vec3& euler_degrees, Space space) {
  const glm::quat q = euler_to_quat(euler_degrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    local_rotation = glm::normalize(local_rotation * q);
  else
    set_rotation(q * rotation());
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& world_up) {
  glm::vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  glm::vec3 up = world_up;
  // Looking along the up vector would make the cross product below almost zero; with the default
  // up, +Z replaces it.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
  // Build a basis whose +Z is the view direction.
  const glm::vec3 right = glm::normalize(glm::cross(up, dir));
  const glm::vec3 new_up = glm::cross(dir, right);
  set_rotation(glm::quat_cast(glm::mat3(right, new_up, dir)));
}

}  // namespace engine
