/*
 * Deactivates its object at start if the input system reports no touch screen.
 */
#include "mission/touch_screen_only.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/input/input.hpp"

namespace mission {

void TouchScreenOnly::on_start() {
  if (!engine::Input::of(engine()).touch_screen()) entity().set_active(false);
}

}  // namespace mission
