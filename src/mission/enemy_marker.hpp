#pragma once
// The way to the nearest soldier still standing, once only a few are left to find: an arrow under
// the crosshair that turns toward him (up is straight ahead, down is behind) with his distance
// beside it. The last of a mission's soldiers are the scattered ones, out of sight behind the
// level, and without it a player can walk the map for minutes looking for them.
//
// It lives on the mission controller's object and moves the widgets the scene gives it.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Camera;
class Entity;
class Text;
}  // namespace engine

namespace mission {

class EnemyMarker : public engine::Component {
 public:
  // --- Widgets (set by the scene builder) ---
  /// The marker's root (shown and hidden), the arrow it turns (an image pointing right, +x, when
  /// not turned) and the distance text ("24 m").
  engine::WeakRef<engine::Entity> marker;
  engine::WeakRef<engine::Entity> arrow;
  engine::WeakRef<engine::Text> distanceText;

  // --- Settings ---
  /// The tag of the soldiers that count as kills.
  std::string enemyTag = "Enemy";
  /// The marker shows once this share of the kill target is left to kill (always for the last one).
  float shareOfTarget = 0.25f;
  /// Game seconds between two searches for the nearest soldier (the arrow turns every frame).
  float searchSeconds = 0.25f;

  /// How many kills may be left for the marker to show in a mission of `kill_target` kills: a
  /// quarter of the target, rounded down, and never fewer than one.
  static int ShownWhenLeft(int kill_target, float share_of_target);
  /// Degrees from the view's heading to `point`, seen from above: 0 ahead, 90 to the right,
  /// -90 to the left, +-180 behind.
  static float BearingFrom(const engine::Camera& camera, const glm::vec3& point);

  bool Shown() const { return shown_; }
  /// The soldier pointed at, his bearing (degrees, as BearingFrom) and distance (metres).
  engine::Entity* Target() const { return target_.get(); }
  float Bearing() const { return bearing_; }
  float Distance() const { return distance_; }

  void after_frame() override;

 private:
  /// The nearest soldier standing, or null.
  engine::Entity* FindNearest(const glm::vec3& from) const;
  void Show(bool shown);

  engine::WeakRef<engine::Entity> target_;
  double nextSearch_ = -1.0;
  bool shown_ = false;
  float bearing_ = 0.0f;
  float distance_ = 0.0f;
};

}  // namespace mission
