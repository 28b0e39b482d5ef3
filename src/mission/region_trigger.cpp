/*
 * Turns a player's entry into a new shared region number, chosen by this object's tag and the
 * parity of its own entry count, then has the linked region system rebuild its active groups from
 * it.
 */
#include "mission/region_trigger.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/collider.hpp"
#include "mission/region_spawning.hpp"

namespace mission {

void RegionTrigger::on_trigger_enter(engine::Collider& other) {
  if (other.entity().has_tag("Player")) PlayerEntered();
}

void RegionTrigger::PlayerEntered() {
  ++triggerCount;
  const bool odd = triggerCount % 2 == 1;
  auto& region = RegionSpawning::regionNumber.get();
  if (entity().has_tag("R2")) {
    region = odd ? 1 : 2;
  } else if (entity().has_tag("R3")) {
    region = odd ? 3 : 1;
  } else {
    // Relative to the shared number, which other triggers also change: at 2, an odd entry gives 3.
    region = odd ? region + 1 : region - 1;
  }
  if (RegionSpawning* spawning = regionSpawn.get()) {
    spawning->UpdateRegionSpawn();
  } else {
    engine::log::error("RegionTrigger \"{}\": no region system to update (region now {})", entity().name,
                       region);
  }
}

}  // namespace mission
