#pragma once
// Rotations for effects placed on a struck surface.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace weapons {

/// Turns +Y (up) onto `normal`: blood standing out of the surface.
glm::quat from_up_to(const glm::vec3& normal);
/// Turns +Z (forward) onto `normal`: a decal facing along the surface normal.
glm::quat facing(const glm::vec3& normal);
/// Turns +Z toward `direction` with `up` kept as up where possible.
glm::quat look_rotation(const glm::vec3& direction, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

}  // namespace weapons
