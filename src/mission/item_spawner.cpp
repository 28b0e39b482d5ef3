/*
 * Decides once, at start, whether this spawner drops a pickup and which one. The shared counter
 * gives the turn, the level picks the set of items, and Drop compares the roll with the item's
 * threshold.
 */
#include "mission/item_spawner.hpp"

#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/prefs.hpp"

namespace mission {

void ItemSpawner::on_start() {
  levelNumber = core::keys::kLevelCount.read(engine().prefs());
  Rand = engine().random().range_inclusive(1, 99);
  // Counted up before the switch, so the first spawner sees 1.
  counterItem = counterItem + 1;

  // These two levels put the medikit in place of cash as main item and raise its threshold from 50
  // to 80.
  const bool medical = levelNumber == 11 || levelNumber == 4;
  const engine::WeakRef<engine::Entity>& main_item = medical ? medikit : cash;
  const int main_threshold = medical ? 80 : 50;
  const engine::WeakRef<engine::Entity>& third_item = medical ? bottle : cash;
  const engine::WeakRef<engine::Entity>& crate_item = medical ? crate : health;
  const int crate_threshold = medical ? 80 : 40;

  switch (counterItem.get()) {
    case 1:
    case 5:
      Drop(main_item, main_threshold, "main item");
      break;
    case 2:
    case 4:
      Drop(bullet, 40, "bullet");
      break;
    case 3:
      Drop(third_item, main_threshold, "third item");
      break;
    case 6:
      Drop(crate_item, crate_threshold, "crate item");
      // The count restarts even when the roll dropped nothing.
      counterItem = 0;
      break;
    default:
      break;  // seventh and later: nothing
  }
}

void ItemSpawner::Drop(const engine::WeakRef<engine::Entity>& item, int threshold, const char* role) {
  // The roll must be strictly below: a threshold of 40 passes 1 to 39, which is 39 chances in 99.
  if (Rand >= threshold) return;
  engine::Entity* object = item.get();
  if (!object) {
    engine::log::error("ItemSpawner \"{}\": its {} is missing; nothing dropped", entity().name, role);
    return;
  }
  object->set_active(true);
  object->set_parent(nullptr, true);
}

}  // namespace mission
