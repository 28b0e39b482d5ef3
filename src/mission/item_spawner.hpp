#pragma once
// A random pickup dropper. Its pickups are inactive children; at start it may activate one and
// detach it so it stays where it is. All item spawners share `counterItem` for the whole run, so
// they take turns: the 1st and 5th drop the main item, the 2nd and 4th ammunition, the 3rd the
// third item, the 6th (maybe) the crate item and starts the count again.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"

#include <cstdint>

namespace mission {

class ItemSpawner : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> bullet;
  engine::WeakRef<engine::Entity> health;
  engine::WeakRef<engine::Entity> cash;
  engine::WeakRef<engine::Entity> bottle;
  engine::WeakRef<engine::Entity> medikit;
  engine::WeakRef<engine::Entity> crate;
  /// The roll of this spawner, 1 to 99.
  std::int32_t Rand = 0;
  static inline engine::ResettableStatic<std::int32_t> counterItem{0};
  /// "LevelCount" when it started.
  std::int32_t levelNumber = 0;

  void on_start() override;

 private:
  /// Activates and detaches `item` when the roll is below `threshold`; a missing item is logged.
  void Drop(const engine::WeakRef<engine::Entity>& item, int threshold, const char* role);
};

}  // namespace mission
