#pragma once
// Sits on the mission's loading overlay: once the player's camera exists it takes the overlay
// away and retires, so a later "loading" (restart, next) keeps the overlay up.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
}

namespace mission {

class GamePlayLoadingManager : public engine::Component {
 public:
  /// The camera found (the object tagged "MainCamera").
  engine::WeakRef<engine::Entity> cam;

  void after_frame() override;
};

}  // namespace mission
