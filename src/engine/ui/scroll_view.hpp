#pragma once
// A scroll view: drags move `content` inside `viewport` (this object's rectangle when none is
// given), with inertia after the release, kept within the content's limits.
//
// To stop the player scrolling, clear `scrolling_enabled` (an endless list then still keeps its
// entries up to date while other code moves the content); disabling the component also stops
// it, and drags then reach nothing here.
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/widget.hpp"
#include "engine/ui/ui_event.hpp"

#include <glm/glm.hpp>

#include <optional>

namespace engine {

class UiRect;

class ScrollView : public Widget, public DragListener, public ScrollListener {
 public:
  enum class MovementType {
    Unrestricted,  // the content goes wherever it is dragged
    Clamped,       // the content never leaves the viewport uncovered where it could cover it
  };

  WeakRef<UiRect> content;
  /// The visible area; null means this object's rectangle.
  WeakRef<UiRect> viewport;
  bool horizontal = true;
  bool vertical = true;
  /// False: drags and the wheel leave the content where it is, and any glide stops.
  bool scrolling_enabled = true;
  MovementType movement_type = MovementType::Clamped;
  bool inertia = true;
  /// Share of the glide speed kept after one second (real time).
  float deceleration_rate = 0.135f;
  /// Interface units moved per step of the mouse wheel.
  float scroll_sensitivity = 20.0f;
  /// Runs with the normalised position whenever the content moves.
  UiEvent<glm::vec2> on_value_changed;

  /// Content units per second of real time.
  glm::vec2 velocity() const { return velocity_; }
  void set_velocity(glm::vec2 v) { velocity_ = v; }
  void stop_movement() { velocity_ = glm::vec2(0.0f); }
  bool is_dragging() const { return dragging_; }

  /// 0..1 per axis: x 0 shows the content's left end, y 0 its bottom end, y 1 its top.
  glm::vec2 normalized_position() const;
  void set_normalized_position(glm::vec2 position);
  float horizontal_normalized_position() const { return normalized_position().x; }
  float vertical_normalized_position() const { return normalized_position().y; }
  void set_horizontal_normalized_position(float x);
  void set_vertical_normalized_position(float y);
  /// Moves the content by `delta` of its parent's units (only along the scrolling axes), within
  /// the limits.
  void scroll_by(glm::vec2 delta);

  void on_press_before_drag(const PointerEvent& event) override;
  void on_begin_drag(const PointerEvent& event) override;
  void on_drag(const PointerEvent& event) override;
  void on_end_drag(const PointerEvent& event) override;
  void on_scroll(const PointerEvent& event) override;
  void after_frame() override;
  void on_disabled() override;

 protected:
  /// The content moved (a drag, the glide, a wheel step, a new position).
  virtual void on_content_moved();
  UiRect* view_rect() const;
  /// Content and viewport bounds in screen pixels at the interface's current size.
  bool screen_bounds(Rect& content_bounds, Rect& view_bounds) const;
  /// A movement in screen pixels as a movement of the content in its parent's units.
  std::optional<glm::vec2> content_delta_for(glm::vec2 screen_delta) const;
  /// Moves the content back within its limits (Clamped); answers the pixels moved per axis.
  glm::vec2 clamp_content();
  glm::vec2 axis_mask() const { return {horizontal ? 1.0f : 0.0f, vertical ? 1.0f : 0.0f}; }
  /// Moves the content by a screen movement; answers whether it moved.
  bool move_content_by_pixels(glm::vec2 pixels);

 private:

  bool dragging_ = false;
  glm::vec2 drag_start_pointer_{0.0f};
  glm::vec2 drag_start_content_{0.0f};
  glm::vec2 velocity_{0.0f};
  glm::vec2 previous_content_{0.0f};
  bool has_previous_ = false;
};

}  // namespace engine
