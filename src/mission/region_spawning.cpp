/*
 * Turns the shared region number into a set of active spawn groups: it checks the number, switches
 * the existing groups off, then switches the chosen ones on. Starting resets the shared number to
 * 1; a later change takes effect once the update is called.
 */
#include "mission/region_spawning.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"

namespace mission {

void RegionSpawning::on_start() {
  regionNumber = 1;
  UpdateRegionSpawn();
}

void RegionSpawning::UpdateRegionSpawn() {
  const int region = regionNumber;
  const int groups = static_cast<int>(spawnRegions.size());
  if (region < 1 || region > groups) {
    engine::log::error("RegionSpawning \"{}\": region {} is outside the {} spawn regions; groups left as they are",
                       entity().name, region, groups);
    return;
  }
  for (const auto& ref : spawnRegions)
    if (engine::Entity* group = ref.get()) group->set_active(false);

  // Region r owns index r - 1, so its neighbours are r - 2 and r: with 5 groups, region 3
  // activates 1 and 3, and region 5 activates 3.
  std::vector<int> active;
  if (region == 1) {
    active = {1, 2};
  } else if (region == groups) {
    active = {region - 2};
  } else {
    active = {region - 2, region};
  }
  for (int index : active) {
    // With two groups, region 1 still asks for index 2 and ends here.
    if (index < 0 || index >= groups) {
      engine::log::error("RegionSpawning \"{}\": region {} needs spawn group {}, but there are only {}; skipped",
                         entity().name, region, index, groups);
      continue;
    }
    if (engine::Entity* group = spawnRegions[static_cast<std::size_t>(index)].get()) {
      group->set_active(true);
    } else {
      engine::log::error("RegionSpawning \"{}\": spawn group {} is missing; skipped", entity().name, index);
    }
  }
}

}  // namespace mission
