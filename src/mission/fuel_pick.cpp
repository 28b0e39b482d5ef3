/*
 * Lets the player take an objective pickup: contact sets a flag and starts a routine that waits,
 * counts the pickup, tells the dialogue and hides the object.
 */
#include "mission/fuel_pick.hpp"

#include "campaign/dialogue_controller.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/collider.hpp"
#include "engine/routine.hpp"

namespace mission {

engine::ResettableStatic<std::int32_t> FuelPick::pickBomb{0};

void FuelPick::on_trigger_enter(engine::Collider& other) {
  if (other.entity().has_tag("Player")) PlayerReached();
}

bool FuelPick::PlayerReached() {
  if (taken_) return false;
  // Set before the routine starts, so another contact during the delay cannot count twice.
  taken_ = true;
  start_routine(Pick());
  return true;
}

engine::Routine FuelPick::Pick() {
  co_await engine::wait_seconds(pickDelay);
  pickBomb.get() += 1;
  if (campaign::DialogueController* d = dialogue.get()) d->OnObjectiveComplete();
  else engine::log::warn("FuelPick \"{}\": no mission dialogue to tell", entity().name);
  // Last: hiding the pickup ends this routine.
  entity().set_active(false);
}

}  // namespace mission
