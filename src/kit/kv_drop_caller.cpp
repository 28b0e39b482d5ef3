/*
 * Waits out a delay, raises one air drop event at its own position, spawns an optional effect and
 * then destroys its object.
 */
#include "kit/kv_drop_caller.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/routine.hpp"
#include "kit/kv_event_hub.hpp"

#include <algorithm>

namespace kit {

void kv_DropCaller::SetUp(std::int32_t kitToCall, float delay) {
  // One caller calls one drop.
  if (set_up_) return;
  set_up_ = true;
  KitID = kitToCall;
  start_routine(Drop(std::max(0.0f, delay)));
}

engine::Routine kv_DropCaller::Drop(float delay) {
  co_await engine::wait_seconds(delay);
  // Read after the wait, so a caller that moved meanwhile drops at its latest position.
  const glm::vec3 at = transform().position();
  kv_EventHub::of(engine()).AirDrop.raise(at, KitID);
  if (DestroyEffect && DestroyEffect->valid()) engine().spawn(*DestroyEffect, at);
  engine().destroy(entity());
}

}  // namespace kit
