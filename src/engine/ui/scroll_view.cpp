/*
 * Scrolls by changing the content's anchor offset, while limits and normalised positions are
 * worked out from screen-pixel bounds and converted to the units of the content's parent. A drag
 * places the content relative to where it began, and after_frame measures its speed meanwhile.
 * Once the drag ends, after_frame uses that velocity for a glide that slows down and stops at the
 * limits. Listeners are told through on_content_moved after a move has been applied.
 */
#include "engine/ui/scroll_view.hpp"

#include "engine/engine.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_system.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

UiRect* ScrollView::view_rect() const {
  if (UiRect* v = viewport.get()) return v;
  return entity().find<UiRect>();
}

// The two outputs are written only when the answer is true.
bool ScrollView::screen_bounds(Rect& content_bounds, Rect& view_bounds) const {
  UiRect* c = content.get();
  UiRect* v = view_rect();
  if (!c || !v) return false;
  const glm::vec2 screen = UiSystem::of(entity().engine()).screen_size();
  const auto cn = LayoutNode::resolve(c->entity(), screen);
  const auto vn = LayoutNode::resolve(v->entity(), screen);
  if (!cn || !vn) return false;
  content_bounds = Rect::bounding(cn->screen_corners());
  view_bounds = Rect::bounding(vn->screen_corners());
  return true;
}

std::optional<glm::vec2> ScrollView::content_delta_for(glm::vec2 screen_delta) const {
  UiRect* c = content.get();
  if (!c) return std::nullopt;
  const Entity* parent = c->entity().parent();
  if (!parent) return std::nullopt;
  const auto pn = LayoutNode::resolve(*parent, UiSystem::of(entity().engine()).screen_size());
  if (!pn) return std::nullopt;
  const auto a = pn->screen_to_local(glm::vec2(0.0f));
  const auto b = pn->screen_to_local(screen_delta);
  if (!a || !b) return std::nullopt;
  // Subtracting the converted origin cancels the parent's position and leaves scale and rotation:
  // at two pixels per unit, unrotated, (20, 0) becomes (10, 0).
  return *b - *a;
}

bool ScrollView::move_content_by_pixels(glm::vec2 pixels) {
  UiRect* c = content.get();
  if (!c || pixels == glm::vec2(0.0f)) return false;
  const auto delta = content_delta_for(pixels);
  if (!delta) return false;
  c->set_anchor_offset(c->anchor_offset() + *delta);
  return true;
}

// Works in screen pixels with y growing upwards. With a view of 0..100, content at 20..220 is
// moved by -20, and content at -150..50 by +50. The glide reads the returned offset to learn which
// axis met a limit.
glm::vec2 ScrollView::clamp_content() {
  if (movement_type != MovementType::Clamped) return glm::vec2(0.0f);
  Rect cb, vb;
  if (!screen_bounds(cb, vb)) return glm::vec2(0.0f);
  glm::vec2 offset(0.0f);
  if (horizontal) {
    if (cb.width() > vb.width()) {
      if (cb.min.x > vb.min.x) offset.x = vb.min.x - cb.min.x;
      else if (cb.max.x < vb.max.x) offset.x = vb.max.x - cb.max.x;
    } else {
      offset.x = vb.min.x - cb.min.x;  // shorter than the view: it starts at the left
    }
  }
  if (vertical) {
    if (cb.height() > vb.height()) {
      if (cb.max.y < vb.max.y) offset.y = vb.max.y - cb.max.y;
      else if (cb.min.y > vb.min.y) offset.y = vb.min.y - cb.min.y;
    } else {
      offset.y = vb.max.y - cb.max.y;  // shorter than the view: it starts at the top
    }
  }
  // Sub-pixel leftovers of the unit conversion are not worth a move.
  if (std::abs(offset.x) < 1e-3f) offset.x = 0.0f;
  if (std::abs(offset.y) < 1e-3f) offset.y = 0.0f;
  move_content_by_pixels(offset);
  return offset;
}

glm::vec2 ScrollView::normalized_position() const {
  Rect cb, vb;
  if (!screen_bounds(cb, vb)) return glm::vec2(0.0f);
  // An axis without room to scroll reports the content's start: left for x, top for y.
  glm::vec2 n(0.0f, 1.0f);
  const glm::vec2 room = cb.size() - vb.size();
  // With a view of 0..100 and content at -50..250 the room is 200, which gives 50 / 200 = 0.25.
  for (int i = 0; i < 2; ++i)
    if (room[i] > 0.0f) n[i] = std::clamp((vb.min[i] - cb.min[i]) / room[i], 0.0f, 1.0f);
  return n;
}

void ScrollView::set_normalized_position(glm::vec2 position) {
  Rect cb, vb;
  if (!screen_bounds(cb, vb)) return;
  const glm::vec2 room = cb.size() - vb.size();
  glm::vec2 pixels(0.0f);
  for (int i = 0; i < 2; ++i) {
    // Not-a-number, or content no larger than the view, leaves that axis where it is. The
    // horizontal and vertical switches are not consulted here.
    if (room[i] <= 0.0f || std::isnan(position[i])) continue;
    // The inverse of normalized_position: 0.25 with 200 of room puts the content's lower bound 50
    // pixels below the view's.
    const float want_min = vb.min[i] - std::clamp(position[i], 0.0f, 1.0f) * room[i];
    pixels[i] = want_min - cb.min[i];
  }
  if (move_content_by_pixels(pixels)) {
    stop_movement();
    on_content_moved();
  }
}

void ScrollView::set_horizontal_normalized_position(float x) { set_normalized_position({x, normalized_position().y}); }
void ScrollView::set_vertical_normalized_position(float y) { set_normalized_position({normalized_position().x, y}); }

// Does not look at scrolling_enabled, so code can still scroll while the player cannot. Clamping
// comes before the notification, so listeners get the limited position.
void ScrollView::scroll_by(glm::vec2 delta) {
  UiRect* c = content.get();
  if (!c) return;
  c->set_anchor_offset(c->anchor_offset() + delta * axis_mask());
  clamp_content();
  on_content_moved();
}

void ScrollView::on_press_before_drag(const PointerEvent&) { stop_movement(); }

void ScrollView::on_begin_drag(const PointerEvent& event) {
  UiRect* c = content.get();
  if (!c || !scrolling_enabled) return;
  dragging_ = true;
  // From the press point, so the content stays under the finger (the threshold is not lost).
  drag_start_pointer_ = event.press_position;
  drag_start_content_ = c->anchor_offset();
  // Keeps the first frame of this drag from measuring speed against a position left by an earlier
  // one.
  has_previous_ = false;
}

void ScrollView::on_drag(const PointerEvent& event) {
  UiRect* c = content.get();
  if (!dragging_ || !c) return;
  const auto delta = content_delta_for(event.position - drag_start_pointer_);
  if (!delta) return;
  const glm::vec2 mask = axis_mask();
  const glm::vec2 current = c->anchor_offset();
  // Computed from the drag's start rather than step by step, so clamping on the way builds up no
  // drift from the pointer. A non-scrolling axis keeps its current offset.
  c->set_anchor_offset(drag_start_content_ * mask + current * (glm::vec2(1.0f) - mask) + *delta * mask);
  clamp_content();
  on_content_moved();
}

void ScrollView::on_end_drag(const PointerEvent&) {
  dragging_ = false;
  // With inertia the measured velocity stays, and after_frame glides on from it.
  if (!inertia) stop_movement();
}

void ScrollView::on_scroll(const PointerEvent& event) {
  if (!scrolling_enabled) return;
  glm::vec2 delta = event.scroll_delta;
  delta.y = -delta.y;
  // A vertical list scrolls with a sideways wheel too, and the other way round.
  if (vertical && !horizontal) {
    // The larger movement wins: on a vertical list a wheel delta of (3, 1) becomes y = 3, then 60
    // units at a sensitivity of 20.
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  } else if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  stop_movement();
  scroll_by(delta * scroll_sensitivity);
}

void ScrollView::after_frame() {
  UiRect* c = content.get();
  if (!c) return;
  const float dt = engine().clock().real_frame_seconds();
  // The velocity below divides by dt.
  if (dt <= 0.0f) return;
  if (!scrolling_enabled) {
    // Ends the drag for good: later on_drag calls do nothing until a new drag begins.
    dragging_ = false;
    stop_movement();
    return;
  }
  const glm::vec2 position = c->anchor_offset();
  if (dragging_) {
    // Follow the finger's speed, smoothed over a few frames, for the glide after release.
    if (has_previous_ && inertia) {
      const glm::vec2 frame_velocity = (position - previous_content_) / dt;
      // The weight grows with the frame time and is capped at 1 so a long frame cannot overshoot.
      // At 0.02 s it is 0.2: from rest, a frame speed of 500 gives 100.
      velocity_ += (frame_velocity - velocity_) * std::min(dt * 10.0f, 1.0f);
    }
    previous_content_ = position;
    has_previous_ = true;
    return;
  }
  if (!inertia || velocity_ == glm::vec2(0.0f)) return;
  c->set_anchor_offset(position + velocity_ * dt * axis_mask());
  // The power makes the slowdown independent of frame rate: two half-second steps keep as much
  // speed as one full second.
  velocity_ *= std::pow(deceleration_rate, dt);
  // Decay alone approaches zero without a clear end, so below one unit per second the glide is
  // stopped.
  if (glm::length(velocity_) < 1.0f) velocity_ = glm::vec2(0.0f);
  const glm::vec2 clamped = clamp_content();
  // An axis that met its limit loses its speed, while the other one glides on.
  if (clamped.x != 0.0f) velocity_.x = 0.0f;
  if (clamped.y != 0.0f) velocity_.y = 0.0f;
  on_content_moved();
}

void ScrollView::on_disabled() {
  dragging_ = false;
  stop_movement();
}

void ScrollView::on_content_moved() {
  // Without listeners the layout work inside normalized_position is skipped.
  if (on_value_changed.listener_count() > 0) on_value_changed.invoke(normalized_position());
}

}  // namespace engine
