#pragma once
// What the interface's pointer routing tells a component, and the handler interfaces a component
// implements to hear it. A component that wants presses on its object derives from Component and
// from the handlers it needs:
//
//   class Stage : public engine::Component, public engine::PointerDownHandler,
//                 public engine::PointerUpHandler, public engine::PointerExitHandler { ... };
//
// The routing finds the top-most raycast target under the pointer (an Image or Text with
// `raycast_target`) and hands each event to the nearest object, from that target up through its
// parents, that has an active and enabled component implementing the event's handler.
#include "engine/object.hpp"

#include <glm/glm.hpp>

namespace engine {

class GameObject;

/// Pointer ids: 0 is the mouse (it keeps hovering after a release); other ids are fingers.
inline constexpr int kMousePointerId = 0;
/// The id used by `UiSystem::click` and `UiSystem::tap` (a finger that lifts at once).
inline constexpr int kTapPointerId = -1;

struct PointerEventData {
  int pointer_id = kMousePointerId;
  /// Screen pixels, origin at the bottom-left corner, y up.
  glm::vec2 position{0.0f};
  /// Movement since the previous event of this pointer.
  glm::vec2 delta{0.0f};
  glm::vec2 press_position{0.0f};
  /// The screen size the event was routed at.
  glm::vec2 screen_size{0.0f};
  /// The raycast target that was under the pointer when it went down.
  WeakRef<GameObject> press_target;
  /// The raycast target under the pointer now (null over nothing).
  WeakRef<GameObject> current_target;
  bool dragging = false;
  /// Mouse-wheel movement (for `ScrollHandler`): +y scrolls content up the screen.
  glm::vec2 scroll_delta{0.0f};
};

class PointerDownHandler {
 public:
  virtual ~PointerDownHandler() = default;
  virtual void on_pointer_down(const PointerEventData& event) = 0;
};

/// Sent to the object that received the press, when that pointer lifts (wherever it is then).
class PointerUpHandler {
 public:
  virtual ~PointerUpHandler() = default;
  virtual void on_pointer_up(const PointerEventData& event) = 0;
};

/// Sent on release when the press went down on this object and the pointer never left it.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void on_pointer_click(const PointerEventData& event) = 0;
};

class PointerEnterHandler {
 public:
  virtual ~PointerEnterHandler() = default;
  virtual void on_pointer_enter(const PointerEventData& event) = 0;
};

class PointerExitHandler {
 public:
  virtual ~PointerExitHandler() = default;
  virtual void on_pointer_exit(const PointerEventData& event) = 0;
};

/// Drags start once a pressed pointer has moved `UiSystem::drag_threshold()` pixels. A drag that
/// starts on another object than the one pressed cancels the press (no click).
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  /// The pointer went down on or below this object (a drag may follow): stop any glide.
  virtual void on_initialize_potential_drag(const PointerEventData& event) {}
  virtual void on_begin_drag(const PointerEventData& event) = 0;
  virtual void on_drag(const PointerEventData& event) = 0;
  virtual void on_end_drag(const PointerEventData& event) = 0;
};

class ScrollHandler {
 public:
  virtual ~ScrollHandler() = default;
  virtual void on_scroll(const PointerEventData& event) = 0;
};

}  // namespace engine
