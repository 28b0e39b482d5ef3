#pragma once
// Shared by the files of the physics world: the layer an object is filed under, and the pose it
// is placed at.
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/layers.hpp"

namespace engine::physics_detail {

/// An object on a layer outside 0 to 31 is on the default layer.
inline int clamp_layer(int layer) { return (layer >= 0 && layer < kLayerCount) ? layer : 0; }

// A pose with a NaN or a zero rotation would poison Bullet's bounds tree; such objects start at
// the origin instead (and are logged).
inline Pose checked_pose(const Entity& object) {
  const Pose pose = pose_of(object);
  if (usable_pose(pose)) return pose;
  log::error("physics: '{}' has a position, rotation or scale that is not usable; placed at the origin", object.name);
  return Pose{};
}

}  // namespace engine::physics_detail
