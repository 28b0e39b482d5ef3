#include "mission/door_press.hpp"

#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"

namespace mission {

void DoorPress::on_trigger_enter(engine::Collider& other) {
  if (pressOnPlayerTouch && other.entity().has_tag("Player")) Press();
}

int DoorPress::Press() {
  ++presses_;
  // A handler may add another; only those present at the press run.
  const auto handlers = onDoorPress;
  int ran = 0;
  for (const auto& handler : handlers)
    if (handler) {
      handler();
      ++ran;
    }
  return ran;
}

}  // namespace mission
