#include "mission/game_play_loading_manager.hpp"

#include "engine/camera/camera.hpp"
#include "engine/engine.hpp"
#include "engine/game_object.hpp"

namespace mission {

void GamePlayLoadingManager::late_update() {
  engine::GameObject* camera = engine().find_with_tag(engine::Camera::kMainCameraTag);
  if (!camera) return;
  cam = camera;
  game_object().set_active(false);
  set_enabled(false);
}

}  // namespace mission
