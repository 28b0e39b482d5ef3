#pragma once
// Conversions between glm and Bullet's maths types (private to the physics layer).
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics_detail {

inline btVector3 to_bt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 to_glm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion to_bt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(to_bt(rotation), to_bt(position));
}

}  // namespace engine::physics_detail
