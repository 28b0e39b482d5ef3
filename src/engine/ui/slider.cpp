/*
 * Keeps a number within a range and shows it by moving the anchors of the fill and handle
 * rectangles. Pointer input becomes a share of the slider's length, then a value, and goes through
 * set(), which limits it, redraws and notifies. Range changes pass the current value through set()
 * again.
 */
#include "engine/ui/slider.hpp"

#include "engine/entity.hpp"
#include "engine/ui/layout_node.hpp"
#include "engine/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
bool reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
int axis_of(SliderDirection d) { return (d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft) ? 0 : 1; }
}  // namespace

void Slider::on_create() {
  Interactive::on_create();
  // set() redraws only on a change, so the starting value has to be shown here.
  update_visuals();
}

float Slider::normalized_value() const {
  // Avoids dividing by zero. A reversed range works: from 10 down to 0, the value 2.5 gives 0.75.
  if (max_ == min_) return 0.0f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_min_value(float v) {
  if (std::isnan(v)) return;
  min_ = v;
  set(value_, true);
  // Needed even if the value stays: raising the maximum from 10 to 20 moves a value of 5 from 0.5
  // to 0.25.
  update_visuals();
}

void Slider::set_max_value(float v) {
  if (std::isnan(v)) return;
  max_ = v;
  set(value_, true);
  update_visuals();
}

void Slider::set_whole_numbers(bool whole) {
  whole_numbers_ = whole;
  set(value_, true);
}

void Slider::set_normalized_value(float t) {
  if (std::isnan(t)) return;
  set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::set(float v, bool send_callback) {
  if (std::isnan(v)) return;
  const float lo = std::min(min_, max_);
  // Ordered bounds, since std::clamp requires the low one not to exceed the high one.
  const float hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_numbers_) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  // The value and visuals are updated before the callback, so a handler reads the new state; an
  // unchanged value has already returned without a call.
  update_visuals();
  if (send_callback) on_value_changed.invoke(value_);
}

void Slider::on_pointer_down(const PointerEvent& event) {
  Interactive::on_pointer_down(event);
  set_from_pointer(event);
}

void Slider::on_begin_drag(const PointerEvent& event) { set_from_pointer(event); }
void Slider::on_drag(const PointerEvent& event) { set_from_pointer(event); }

void Slider::set_from_pointer(const PointerEvent& event) {
  if (!is_interactable()) return;
  const auto node = LayoutNode::resolve(entity(), event.screen_size);
  if (!node) return;
  const auto local = node->screen_to_local(event.position);
  if (!local) return;
  const Rect r = node->local_rect();
  const int axis = axis_of(direction);
  const float length = r.size()[axis];
  if (length <= 0.0f) return;
  // On a rectangle of -50..50 a press at 25 gives 0.75, or 0.25 for a reversed direction.
  float t = std::clamp(((*local)[axis] - r.min[axis]) / length, 0.0f, 1.0f);
  if (reversed(direction)) t = 1.0f - t;
  set_normalized_value(t);
}

void Slider::update_visuals() const {
  const float n = normalized_value();
  const int axis = axis_of(direction);
  const bool back = reversed(direction);
  if (UiRect* fill = fill_rect.get()) {
    glm::vec2 amin(0.0f), amax(1.0f);
    // The fill grows from the starting side: 0.25 covers 0..0.25, or 0.75..1 when reversed, and
    // the full extent of the other axis.
    if (back) amin[axis] = 1.0f - n;
    else amax[axis] = n;
    fill->set_anchors(amin, amax);
  }
  if (UiRect* handle = handle_rect.get()) {
    glm::vec2 amin(0.0f), amax(1.0f);
    // Equal anchors pin the handle to one point along the axis, so its length there does not
    // depend on the parent's size.
    amin[axis] = amax[axis] = back ? 1.0f - n : n;
    handle->set_anchors(amin, amax);
  }
}

}  // namespace engine
