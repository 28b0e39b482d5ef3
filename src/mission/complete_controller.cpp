#include "mission/complete_controller.hpp"

#include "engine/engine.hpp"
#include "engine/game_object.hpp"
#include "engine/log.hpp"
#include "engine/ui/rect_transform.hpp"

namespace mission {

void CompleteController::start() {
  if (!completePopup.valid()) {
    engine::log::error("CompleteController \"{}\": no results popup template; nothing placed", game_object().name);
    return;
  }
  engine::GameObject& copy = engine().instantiate(completePopup, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &game_object());
  // Local placement is kept under the parent: 60 units above its centre, unturned.
  if (auto* rect = copy.get_component<engine::RectTransform>()) {
    rect->set_anchored_position({0.0f, 60.0f});
  } else {
    copy.transform().local_position = glm::vec3(0.0f, 60.0f, 0.0f);
  }
  copy.transform().local_rotation = glm::quat(1, 0, 0, 0);
  copy.name = completePopup.name();
  popupInstance = &copy;
}

}  // namespace mission
