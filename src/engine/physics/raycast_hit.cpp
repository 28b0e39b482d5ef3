/*
 * Finds the struck rigidbody through the collider at each call.
 */
#include "engine/physics/raycast_hit.hpp"

#include "engine/physics/collider.hpp"

namespace engine {

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attached_rigidbody() : nullptr; }

}  // namespace engine
