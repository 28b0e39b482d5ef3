#pragma once
// The parent of every floating health bar (the object "HealthbarRoot" on the canvas tagged
// "HealthCanvas"). It orders its bars every frame so that nearer characters' bars are drawn over
// farther ones. The mission hides and shows it as a whole while overlay panels are open.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <unordered_map>
#include <vector>

namespace engine {
class Camera;
class Entity;
class UiRect;
}  // namespace engine

namespace kit {

class HealthBar;

class HealthbarRoot : public engine::Component {
 public:
  /// Seconds after start at which the camera's position is taken (the player spawns late).
  static constexpr float kCameraDelay = 5.0f;

  /// The bars under the root.
  std::vector<engine::WeakRef<engine::UiRect>> healthBars;
  engine::WeakRef<engine::Camera> cam;
  /// The camera's object, taken kCameraDelay seconds after start.
  engine::WeakRef<engine::Entity> cameraTransform;

  /// A bar tells the root which character its copy follows (its start does this).
  void Register(engine::Entity& bar_copy, HealthBar& owner);

  void on_start() override;
  /// Re-sorts the bars, nearest last among the siblings (drawn on top).
  void on_frame() override;

 private:
  engine::Routine TakeCameraLater();
  void collect_bars();
  bool bars_changed() const;

  // The bar that owns each copy, by the copy's id: the world point a copy stands for.
  std::unordered_map<engine::ObjectId, engine::WeakRef<HealthBar>> owners_;
};

}  // namespace kit
