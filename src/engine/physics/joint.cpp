/*
 * Enters the joint in the physics world's joint set while it is enabled, and takes it out when
 * disabled.
 */
#include "engine/physics/joint.hpp"

#include "engine/engine.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/physics.hpp"

namespace engine {

bool Joint::holds() const {
  auto* physics = engine().subsystem<Physics>();
  return physics && physics->world().joints().holds(*this);
}

void Joint::on_enabled() { Physics::of(engine()).world().joints().add(*this); }

// Looks the subsystem up rather than calling Physics::of, which would add a physics world just to
// remove from it.
void Joint::on_disabled() {
  if (auto* physics = engine().subsystem<Physics>()) physics->world().joints().remove(*this);
}

}  // namespace engine
