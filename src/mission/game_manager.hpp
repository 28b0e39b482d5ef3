#pragma once
// Swaps the sniper's model for the full-screen scope picture while the scope is zoomed. It follows
// the mission controller's zoom flag (the HUD's zoom button), so the scope opens and closes with it.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
}

namespace mission {

class GameManager : public engine::Component {
 public:
  static inline engine::WeakRef<GameManager> Instance;
  /// Tag of the scope picture the manager looks for at start.
  static constexpr const char* kScopeTag = "sniperScope";
  /// Seconds between the zoom and the swap (the gun's raise).
  static constexpr float kSwapDelay = 0.15f;

  /// The sniper weapon object. When the scene has not set one, the player's sniper gun is used
  /// (the drawn one first), found when a zoom begins.
  engine::WeakRef<engine::Entity> sniper;
  /// The full-screen scope overlay.
  engine::WeakRef<engine::Entity> scopeImage;

  void on_create() override;
  void on_start() override;
  void after_frame() override;

  /// If the sniper is active: after 0.15 s hides its model (first child) and shows the scope.
  engine::Routine ZoomIn();
  /// If the sniper is active: after 0.15 s hides the scope and shows the model again.
  engine::Routine ZoomOut();

 private:
  engine::Entity* Sniper();

  bool followedZoom_ = false;
};

}  // namespace mission
