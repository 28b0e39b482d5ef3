/*
 * Finds the struck body through the collider at each call.
 */
#include "engine/physics/ray_hit.hpp"

#include "engine/physics/collider.hpp"

namespace engine {

Body* RayHit::body() const { return collider ? collider->attached_body() : nullptr; }

}  // namespace engine
