/*
 * Moves the camera to the player's position plus `offset` after each frame, searching by tag while
 * it has no player.
 */
#include "mission/mini_camera.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"

namespace mission {

void MiniCamera::after_frame() {
  engine::Entity* player = Player.get();
  if (!player) {
    Player = engine().find_tagged("Player");
    return;
  }
  transform().set_position(player->transform().position() + offset);
}

}  // namespace mission
