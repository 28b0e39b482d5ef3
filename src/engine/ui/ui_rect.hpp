#pragma once
// The place and size of an interface object inside its parent's rectangle.
//
// Coordinates: canvas units (the canvas's reference layout, 1280x720 by default), x right, y up.
// A rectangle's size is its parent's size times (anchor_max - anchor_min) plus `size_offset`; its
// pivot sits at `anchor_offset` from the anchors' reference point (the anchors blended by the
// pivot). Scale and rotation come from the object's Transform (local_scale, local_rotation), the
// drawing order from the child order of the objects (later siblings on top).
//
// The Transform's local x and y follow from the anchored position and the parent's size: the
// layout writes them whenever it runs (every frame, and at once on every setter here), so code that
// reads `transform().local_position` sees the laid-out place. Code that writes local_position (or
// the world position) directly moves the rectangle: the next layout adopts the move into
// `anchor_offset`. Local z is left alone.
#include "engine/ui/rect.hpp"
#include "engine/ui/widget.hpp"

#include <glm/glm.hpp>

#include <array>
#include <optional>

namespace engine {

class UiRoot;
class Entity;

class UiRect final : public Widget {
 public:
  enum class Axis { Horizontal, Vertical };
  enum class Edge { Left, Right, Top, Bottom };

  /// The object's UiRect, added (with defaults) when it has none.
  static UiRect& of(Entity& object);

  Role ui_role() const override { return Role::Rect; }
  void on_create() override;

  glm::vec2 anchor_min() const { return anchor_min_; }
  glm::vec2 anchor_max() const { return anchor_max_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 size_offset() const { return size_offset_; }
  /// The pivot's offset from the anchors' reference point, in the parent's units.
  glm::vec2 anchor_offset() const;

  void set_anchor_min(glm::vec2 v);
  void set_anchor_max(glm::vec2 v);
  void set_anchors(glm::vec2 min, glm::vec2 max);
  void set_pivot(glm::vec2 v);
  void set_size_offset(glm::vec2 v);
  void set_anchor_offset(glm::vec2 v);
  /// Sets anchors, pivot, anchored position and size in one go (the common builder call).
  void set_layout(glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 pivot, glm::vec2 anchor_offset,
                  glm::vec2 size_offset);

  /// Makes the rectangle `size` long along `axis` without touching the anchors.
  void set_extent(Axis axis, float size);
  /// Anchors the rectangle to one parent edge, `inset` in from it, `size` long across it.
  void attach_to_edge(Edge edge, float inset, float size);

  /// Width and height in the object's own (unscaled) units, at the current screen size.
  glm::vec2 size() const;
  /// The rectangle in the object's own space, relative to its pivot.
  Rect rect() const;

  /// Bounds in canvas units from the canvas's bottom-left corner (rotation and scale included),
  /// at the interface's current screen size.
  Rect world_rect() const;
  /// Bounds in screen pixels (origin bottom-left, y up) for a screen of `screen_size` pixels.
  Rect screen_rect(glm::vec2 screen_size) const;
  Rect screen_rect() const;
  /// The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right of the
  /// rectangle (turned with the object).
  std::array<glm::vec2, 4> screen_corners(glm::vec2 screen_size) const;
  /// A screen point in the object's own space (relative to its pivot); nothing when the object is
  /// not under a canvas or is flattened to nothing.
  std::optional<glm::vec2> screen_to_local(glm::vec2 screen_point) const;
  /// Moves the object so that its pivot lands on `screen_point` (pixels, origin bottom-left).
  void set_screen_position(glm::vec2 screen_point);

  /// The canvas that lays this object out (the top-most one above it), or null.
  UiRoot* canvas() const;

  struct Placement {
    glm::vec2 size{0.0f};
    glm::vec2 local{0.0f};  // the pivot's place relative to the parent's pivot
  };
  /// Lays the object out in a parent rectangle of `parent_size` with `parent_pivot` (the layout
  /// pass calls this top-down). With `write` the result is kept and the Transform follows it;
  /// without, it is only computed.
  Placement layout_in(glm::vec2 parent_size, glm::vec2 parent_pivot, bool write) const;
  glm::vec2 sync(glm::vec2 parent_size, glm::vec2 parent_pivot) const { return layout_in(parent_size, parent_pivot, true).size; }
  /// Sets the size without layout, for the canvas, whose rectangle is the screen's.
  void drive_as_root(glm::vec2 canvas_size) const;

 private:
  void adopt_external_move() const;
  /// The anchored position, counting a direct Transform write not yet adopted.
  glm::vec2 pending_anchored() const;
  /// Runs the layout of this object (and the chain above it) at the current screen size.
  void refresh() const;
  glm::vec2 offset_for(glm::vec2 parent_size, glm::vec2 parent_pivot) const;
  void write_local() const;

  glm::vec2 anchor_min_{0.5f};
  glm::vec2 anchor_max_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 size_offset_{100.0f, 100.0f};

  // Layout state: the anchored position is the source of truth; the rest remembers the last
  // layout so that direct writes to the Transform can be told apart and adopted.
  mutable glm::vec2 anchored_{0.0f};
  mutable glm::vec2 offset_{0.0f};
  mutable glm::vec2 last_local_{0.0f};
  mutable glm::vec2 parent_size_{0.0f};
  mutable glm::vec2 parent_pivot_{0.5f};
  mutable glm::vec2 size_{100.0f, 100.0f};
  mutable bool initialized_ = false;
};

}  // namespace engine
