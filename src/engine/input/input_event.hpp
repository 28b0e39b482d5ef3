#pragma once
// One thing a device or a script tells the input: a button went down or up, an axis moved, a
// finger touched, moved or lifted. Events are queued and applied at the start of the next frame.
#include <glm/glm.hpp>

#include <string>

namespace engine {

enum class InputEventType {
  Press,         // button held from now on
  Release,       // button let go
  Tap,           // down for one frame, up the next
  SetAxis,       // the axis holds this value until set again (a stick, a key pair)
  AxisDelta,     // added to the axis for one frame only (mouse motion, scroll)
  PointerDown,
  PointerMove,
  PointerUp,
  PointerCancel, // the platform took the touch away (a system gesture, focus loss)
  ReleaseAll,    // every button up, every held axis 0, every pointer cancelled
};

struct InputEvent {
  InputEventType type = InputEventType::Press;
  std::string name;          // button or axis name
  float value = 0.0f;        // axis value or delta
  int pointer_id = 0;
  glm::vec2 position{0.0f};  // pointer position in screen pixels, origin bottom-left

  static InputEvent press(std::string button) { return of(InputEventType::Press, std::move(button)); }
  static InputEvent release(std::string button) { return of(InputEventType::Release, std::move(button)); }
  static InputEvent tap(std::string button) { return of(InputEventType::Tap, std::move(button)); }
  static InputEvent axis(std::string axis, float value) { return of(InputEventType::SetAxis, std::move(axis), value); }
  static InputEvent axis_delta(std::string axis, float delta) {
    return of(InputEventType::AxisDelta, std::move(axis), delta);
  }
  static InputEvent pointer_down(int id, glm::vec2 position) {
    return {InputEventType::PointerDown, {}, 0.0f, id, position};
  }
  static InputEvent pointer_move(int id, glm::vec2 position) {
    return {InputEventType::PointerMove, {}, 0.0f, id, position};
  }
  static InputEvent pointer_up(int id, glm::vec2 position) {
    return {InputEventType::PointerUp, {}, 0.0f, id, position};
  }
  static InputEvent pointer_cancel(int id) { return {InputEventType::PointerCancel, {}, 0.0f, id, glm::vec2(0.0f)}; }
  static InputEvent of(InputEventType type, std::string name, float value = 0.0f) {
    return {type, std::move(name), value, 0, glm::vec2(0.0f)};
  }
  static InputEvent release_all() { return {InputEventType::ReleaseAll, {}, 0.0f, 0, glm::vec2(0.0f)}; }
};

}  // namespace engine
