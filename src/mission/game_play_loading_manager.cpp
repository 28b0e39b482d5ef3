/*
 * Waits, frame by frame, for the main camera's object, then stores it, hides its own object and
 * disables itself.
 */
#include "mission/game_play_loading_manager.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"

namespace mission {

void GamePlayLoadingManager::after_frame() {
  engine::Entity* camera = engine().find_tagged(engine::Camera::kMainCameraTag);
  if (!camera) return;
  cam = camera;
  entity().set_active(false);
  set_enabled(false);
}

}  // namespace mission
