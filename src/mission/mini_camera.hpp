#pragma once
// The minimap's camera: it follows the player (the object tagged "Player") from above, keeping
// its own height over him.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

namespace engine {
class Entity;
}

namespace mission {

class MiniCamera : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> Player;
  /// Where the camera sits relative to the player.
  glm::vec3 offset{0.0f, 40.0f, 0.0f};

  void after_frame() override;
};

}  // namespace mission
