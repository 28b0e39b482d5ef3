/*
 * Turns two tracked fingers into virtual axis input: one drives the stick, the other the look
 * area. finger_down() gives a finger its part, finger_move() turns its position into axis values,
 * and finger_up() or reset() frees it. Stick movement is a held value sent on change, while look
 * drags are sent as deltas.
 */
#include "platform_sdl/touch_layer.hpp"

#include "engine/input/input.hpp"

namespace client {

namespace n = engine::input_names;

bool TouchLayer::in_stick_zone(glm::vec2 p) const { return p.x < screen_.x * 0.42f && p.y < screen_.y * 0.75f; }

void TouchLayer::set_movement(glm::vec2 m) {
  if (m == movement_) return;
  movement_ = m;
  input_.set_axis(n::kHorizontal, m.x);
  input_.set_axis(n::kVertical, m.y);
}

bool TouchLayer::finger_down(long long finger, glm::vec2 p) {
  // With the stick already held, a second touch in this zone falls through to the look area.
  if (in_stick_zone(p) && !stick_finger_) {
    stick_finger_ = finger;
    stick_base_ = stick_knob_ = p;
    set_movement(glm::vec2(0.0f));
    return true;
  }
  if (!look_finger_) {
    look_finger_ = finger;
    look_last_ = p;
    return true;
  }
  return false;
}

bool TouchLayer::finger_move(long long finger, glm::vec2 p) {
  if (stick_finger_ == finger) {
    const float reach = kStickRadius * unit();
    glm::vec2 d = p - stick_base_;
    // Capping the offset keeps the movement's length within 1: at 720 lines a 200 pixel drag
    // counts as 80.
    if (glm::length(d) > reach) d = glm::normalize(d) * reach;
    stick_knob_ = stick_base_ + d;
    glm::vec2 m = d / reach;
    if (glm::length(m) < 0.12f) m = glm::vec2(0.0f);  // a resting thumb does not creep
    set_movement(m);
    return true;
  }
  if (look_finger_ == finger) {
    const glm::vec2 d = (p - look_last_) / unit();
    look_last_ = p;
    if (d.x != 0.0f) input_.add_axis_delta(n::kMouseX, d.x * kLookScale);
    if (d.y != 0.0f) input_.add_axis_delta(n::kMouseY, d.y * kLookScale);
    return true;
  }
  return false;
}

bool TouchLayer::finger_up(long long finger, glm::vec2 p) {
  if (stick_finger_ == finger) {
    stick_finger_.reset();
    set_movement(glm::vec2(0.0f));
    return true;
  }
  if (look_finger_ == finger) {
    // Adds the last stretch of the drag; it must run before the reset, since finger_move() checks
    // look_finger_.
    finger_move(finger, p);
    look_finger_.reset();
    return true;
  }
  return false;
}

void TouchLayer::reset() {
  stick_finger_.reset();
  look_finger_.reset();
  set_movement(glm::vec2(0.0f));
}

TouchLayer::StickView TouchLayer::resting_stick() const {
  const glm::vec2 base = kStickRest * unit();
  return StickView{base, base, kStickRadius * unit()};
}

std::optional<TouchLayer::StickView> TouchLayer::stick() const {
  if (!stick_finger_) return std::nullopt;
  return StickView{stick_base_, stick_knob_, kStickRadius * unit()};
}

}  // namespace client
