#include "mission/vert_door_manager.hpp"

#include "mission/sliding_door_leaf.hpp"

namespace mission {

void VertDoorManager::on_trigger_enter(engine::Collider&) { Enter(); }

bool VertDoorManager::Enter() {
  SlidingDoorLeaf* leaf = door1.get();
  // An open leaf is left alone: opening it again would restart its travel from the wrong place.
  return leaf && !leaf->doorState && leaf->Open();
}

}  // namespace mission
