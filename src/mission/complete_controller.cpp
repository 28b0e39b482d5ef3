/*
 * Spawns one copy of the popup template as a child at start and keeps a weak reference to it;
 * without a valid template popupInstance stays empty.
 */
#include "mission/complete_controller.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/ui/ui_rect.hpp"

namespace mission {

void CompleteController::on_start() {
  if (!completePopup.valid()) {
    engine::log::error("CompleteController \"{}\": no results popup template; nothing placed", entity().name);
    return;
  }
  engine::Entity& copy = engine().spawn(completePopup, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &entity());
  // Local placement is kept under the parent: 60 units above its centre, unturned.
  if (auto* rect = copy.find<engine::UiRect>()) {
    rect->set_anchor_offset({0.0f, 60.0f});
  } else {
    // Only an object with a UiRect has an anchor offset; any other copy gets the same 60 units
    // through its transform.
    copy.transform().local_position = glm::vec3(0.0f, 60.0f, 0.0f);
  }
  copy.transform().local_rotation = glm::quat(1, 0, 0, 0);
  copy.name = completePopup.name();
  popupInstance = &copy;
}

}  // namespace mission
