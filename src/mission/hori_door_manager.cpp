/*
 * Opens both leaves when the player enters, then ignores further entries until Rearm has waited
 * out rearmSeconds.
 */
#include "mission/hori_door_manager.hpp"

#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/routine.hpp"
#include "mission/door_manager.hpp"
#include "mission/sliding_door_leaf.hpp"

namespace mission {

void HoriDoorManager::on_trigger_enter(engine::Collider& other) {
  if (other.entity().has_tag("Player")) PlayerEntered();
}

void HoriDoorManager::PlayerEntered() {
  if (!allowDoor) return;
  // Tested before allowDoor is cleared, so trying a locked door costs no waiting time once it is
  // unlocked.
  if (const DoorManager* lock = doorManager.get(); lock && !lock->unlocked()) return;
  allowDoor = false;
  start_routine(Rearm());
  for (SlidingDoorLeaf* leaf : {door1.get(), door2.get()})
    if (leaf && !leaf->doorState) leaf->Open();
}

engine::Routine HoriDoorManager::Rearm() {
  co_await engine::wait_seconds(rearmSeconds);
  allowDoor = true;
}

}  // namespace mission
