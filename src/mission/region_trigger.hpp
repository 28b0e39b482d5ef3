#pragma once
// A doorway between regions: each time the player ("Player" tag) enters it, it counts the entry,
// sets the region number and updates the region system. A trigger tagged "R2" alternates regions
// 1 and 2, one tagged "R3" regions 3 and 1, and any other moves one region forward on odd entries
// and one back on even ones.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <cstdint>

namespace mission {

class RegionSpawning;

class RegionTrigger : public engine::Component {
 public:
  engine::WeakRef<RegionSpawning> regionSpawn;
  std::int32_t triggerCount = 0;

  void on_trigger_enter(engine::Collider& other) override;
  /// What one entry does (the trigger hook calls it for the player).
  void PlayerEntered();
};

}  // namespace mission
