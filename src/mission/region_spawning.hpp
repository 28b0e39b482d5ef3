#pragma once
// Keeps only the spawn groups next to the player's region active. `regionNumber` is the one-based
// region the player is in (shared by the scene); `spawnRegions` holds one group per region,
// zero-based. The player's own region stays empty and its neighbours are filled:
//   region 1: groups 1 and 2; the last region (= the number of groups): group regionNumber - 2;
//   any other: groups regionNumber - 2 and regionNumber.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"

#include <cstdint>
#include <vector>

namespace mission {

class RegionSpawning : public engine::Component {
 public:
  static inline engine::ResettableStatic<std::int32_t> regionNumber{0};

  std::vector<engine::WeakRef<engine::Entity>> spawnRegions;

  /// Region 1, and the groups updated.
  void on_start() override;
  /// Deactivates every group, then activates those next to `regionNumber`. A region number
  /// outside 1 to the number of groups is logged and leaves the groups as they are; a group the
  /// table names that does not exist is logged and skipped.
  void UpdateRegionSpawn();
};

}  // namespace mission
