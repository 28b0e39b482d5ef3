#pragma once
// An on-screen marker for a point in the world (an objective, a pickup, a squad mate): an icon on a
// HUD canvas that follows the point's screen position, pinned to the screen's edge when the point
// is off screen. The mission switches every marker of the scene on or off as a whole while its
// panels are open (FindAll, enable, disable).
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Engine;
class Entity;
class Text;
}  // namespace engine

namespace kit {

class kv_HudMarker : public engine::Component {
 public:
  /// The icon: an object under a canvas. It is shown only while the marker is on and in range.
  engine::WeakRef<engine::Entity> Icon;
  /// Optional label showing the distance ("12 m").
  engine::WeakRef<engine::Text> DistanceText;
  /// The marked point, relative to this object's position.
  glm::vec3 Offset{0.0f, 2.0f, 0.0f};
  /// Hidden beyond this many metres from the camera (0: no limit).
  float MaxDistance = 0.0f;
  /// Keep off-screen markers on the screen's edge (otherwise they hide).
  bool ClampToScreen = true;
  /// Pixels kept between a pinned icon and the screen's edge.
  float EdgeMargin = 40.0f;

  /// Every marker in the scene, inactive ones too, in creation order.
  static std::vector<kv_HudMarker*> FindAll(const engine::Engine& engine);

  /// Switches the marker on: its icon shows again from the next placement.
  void enable();
  /// Switches the marker off: its icon hides at once.
  void disable();
  bool is_on() const { return on_; }
  /// The icon is showing now.
  bool is_shown() const;

  /// Makes an icon (an Image of `sprite`, `size` canvas units) under `canvas_object` and uses it;
  /// the icon goes when the marker does.
  engine::Entity& CreateIcon(engine::Entity& canvas_object, std::string sprite, glm::vec2 size = {48.0f, 48.0f},
                                 glm::vec4 color = {1.0f, 0.75f, 0.25f, 1.0f});

  /// Places the icon after everything has moved this frame.
  void after_frame() override;
  void on_disabled() override;
  void on_destroyed() override;

 private:
  void show_icon(bool shown);

  bool on_ = true;
  bool owns_icon_ = false;
};

}  // namespace kit
