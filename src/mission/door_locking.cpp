#include "mission/door_locking.hpp"

#include "campaign/dialogue_controller.hpp"
#include "engine/engine.hpp"

namespace mission {

// "LevelCount" is written by nothing; the mission's own number is what the doors belong to.
void DoorLocking::on_start() { levelNumber = campaign::DialogueController::MissionNumber(engine().prefs()); }

}  // namespace mission
