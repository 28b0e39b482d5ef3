#pragma once
// One object's laid-out rectangle, as the layout pass computes it top-down from its canvas:
// the map from the object's own space to screen pixels, its size and pivot. Shared by the
// UiRect queries, the pointer routing and the draw list.
#include "engine/ui/rect.hpp"

#include <glm/glm.hpp>

#include <array>
#include <optional>

namespace engine {

class UiRoot;
class Entity;
class UiRect;

struct LayoutNode {
  /// Own space (relative to the pivot) -> screen pixels, origin bottom-left; z is dropped.
  glm::mat4 to_screen{1.0f};
  glm::vec2 size{0.0f};
  glm::vec2 pivot{0.5f};
  glm::vec2 screen_size{0.0f};
  /// Pixels per canvas unit of the root canvas.
  float scale_factor = 1.0f;
  UiRoot* root_canvas = nullptr;

  Rect local_rect() const { return {-pivot * size, (glm::vec2(1.0f) - pivot) * size}; }
  glm::vec2 to_screen_point(glm::vec2 local) const {
    const glm::vec4 p = to_screen * glm::vec4(local, 0.0f, 1.0f);
    return {p.x, p.y};
  }
  /// Bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> screen_corners() const {
    const Rect r = local_rect();
    return {to_screen_point(r.min), to_screen_point({r.min.x, r.max.y}), to_screen_point(r.max),
            to_screen_point({r.max.x, r.min.y})};
  }
  /// The screen point in own space; nothing when the rectangle is flattened (scale 0).
  std::optional<glm::vec2> screen_to_local(glm::vec2 screen_point) const;

  /// The node of a root canvas for a screen of `screen_size` pixels.
  static LayoutNode for_canvas(const UiRoot& canvas, glm::vec2 screen_size);
  /// The node of `child` under `parent`, laying out the child's UiRect (null: a point).
  /// With `write`, the layout is stored (the Transform's local x and y follow it); without, it
  /// is only computed (for a screen size other than the current one).
  static LayoutNode for_child(const LayoutNode& parent, const Entity& child, const UiRect* rect,
                              bool write = true);
  /// Lays out the chain from the top-most canvas above `object` down to it; nothing when no
  /// canvas is above it.
  static std::optional<LayoutNode> resolve(const Entity& object, glm::vec2 screen_size, bool write = true);
};

/// True when the quad (corners in order round it) has area and contains `p`.
bool quad_contains(const std::array<glm::vec2, 4>& quad, glm::vec2 p);

}  // namespace engine
