#pragma once
// What the interface's pointer routing tells a component, and the handler interfaces a component
// implements to hear it. A component that wants presses on its object derives from Component and
// from the handlers it needs:
//
//   class Stage : public engine::Component, public engine::PointerDownListener,
//                 public engine::PointerUpListener, public engine::PointerExitListener { ... };
//
// The routing finds the top-most press target under the pointer (an Image or Text with
// `catches_presses`) and hands each event to the nearest object, from that target up through its
// parents, that has an active and enabled component implementing the event's handler.
#include "engine/object.hpp"

#include <glm/glm.hpp>

namespace engine {

class Entity;

/// Pointer ids: 0 is the mouse (it keeps hovering after a release); other ids are fingers.
inline constexpr int kMousePointerId = 0;
/// The id used by `UiSystem::click` and `UiSystem::tap` (a finger that lifts at once).
inline constexpr int kTapPointerId = -1;

struct PointerEvent {
  int pointer_id = kMousePointerId;
  /// Screen pixels, origin at the bottom-left corner, y up.
  glm::vec2 position{0.0f};
  /// Movement since the previous event of this pointer.
  glm::vec2 delta{0.0f};
  glm::vec2 press_position{0.0f};
  /// The screen size the event was routed at.
  glm::vec2 screen_size{0.0f};
  /// The press target that was under the pointer when it went down.
  WeakRef<Entity> press_target;
  /// The press target under the pointer now (null over nothing).
  WeakRef<Entity> current_target;
  bool dragging = false;
  /// Mouse-wheel movement (for `ScrollListener`): +y scrolls content up the screen.
  glm::vec2 scroll_delta{0.0f};
};

class PointerDownListener {
 public:
  virtual ~PointerDownListener() = default;
  virtual void on_pointer_down(const PointerEvent& event) = 0;
};

/// Sent to the object that received the press, when that pointer lifts (wherever it is then).
class PointerUpListener {
 public:
  virtual ~PointerUpListener() = default;
  virtual void on_pointer_up(const PointerEvent& event) = 0;
};

/// Sent on release when the press went down on this object and the pointer never left it.
class PointerClickListener {
 public:
  virtual ~PointerClickListener() = default;
  virtual void on_pointer_click(const PointerEvent& event) = 0;
};

class PointerEnterListener {
 public:
  virtual ~PointerEnterListener() = default;
  virtual void on_pointer_enter(const PointerEvent& event) = 0;
};

class PointerExitListener {
 public:
  virtual ~PointerExitListener() = default;
  virtual void on_pointer_exit(const PointerEvent& event) = 0;
};

/// Drags start once a pressed pointer has moved `UiSystem::drag_threshold()` pixels. A drag that
/// starts on another object than the one pressed cancels the press (no click).
class DragListener {
 public:
  virtual ~DragListener() = default;
  /// The pointer went down on or below this object (a drag may follow): stop any glide.
  virtual void on_press_before_drag(const PointerEvent& event) {}
  virtual void on_begin_drag(const PointerEvent& event) = 0;
  virtual void on_drag(const PointerEvent& event) = 0;
  virtual void on_end_drag(const PointerEvent& event) = 0;
};

class ScrollListener {
 public:
  virtual ~ScrollListener() = default;
  virtual void on_scroll(const PointerEvent& event) = 0;
};

}  // namespace engine
