#pragma once
// Builds a collider's Bullet shape (and its exact form) from its geometry and its object's scale.
#include "engine/physics/collider.hpp"
#include "engine/physics/detail/proxy.hpp"

#include <string>

namespace engine::physics_detail {

/// The built shape, or one without `shape` when the geometry cannot be used; then `error` says why
/// (empty for a mesh collider that simply has no mesh yet).
BuiltShape build_shape(const ColliderGeometry& geometry, const glm::vec3& scale, std::string& error);

}  // namespace engine::physics_detail
