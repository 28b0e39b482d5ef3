/*
 * Turns contacts on the sensor layer into one animator flag, with separate cooldowns for opening
 * and closing.
 */
#include "mission/zombie_trigger.hpp"

#include "engine/animation/animator.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/collider.hpp"

namespace mission {

void ZombieTrigger::on_trigger_stay(engine::Collider& other) {
  if (other.entity().layer != kSensorLayer || !stay) return;
  SetState(true);
  // Cleared before the routine starts, so stay calls during the next 8 seconds return early.
  stay = false;
  start_routine(Rearm(&stay, kStayRearmSeconds));
}

void ZombieTrigger::on_trigger_exit(engine::Collider& other) {
  if (other.entity().layer != kSensorLayer || !exit) return;
  SetState(false);
  exit = false;
  start_routine(Rearm(&exit, kExitRearmSeconds));
}

void ZombieTrigger::SetState(bool open) {
  if (engine::Animator* animator = podAnimator.get()) {
    animator->set_bool("state", open);
  } else if (!warned_) {
    engine::log::error("ZombieTrigger \"{}\": no pod animator; the pod does not move", entity().name);
    warned_ = true;
  }
}

// The flag points at this component's own stay or exit member, which must still exist when the
// wait ends.
engine::Routine ZombieTrigger::Rearm(bool* flag, double seconds) {
  co_await engine::wait_seconds(seconds);
  *flag = true;
}

}  // namespace mission
