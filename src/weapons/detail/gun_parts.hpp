#pragma once
// Small helpers shared by the files that make up the player's gun.
#include "engine/entity.hpp"

#include <glm/glm.hpp>

namespace weapons::detail {

/// The top of the hierarchy a gun object hangs in: the player's rig.
inline engine::Entity& root_of(engine::Entity& object) {
  engine::Entity* o = &object;
  while (o->parent()) o = o->parent();
  return *o;
}

}  // namespace weapons::detail
