#pragma once
// Base of the interface components, so the layout and routing passes can tell them apart
// with one cast per component.
#include "engine/component.hpp"

namespace engine {

class UiBehaviour : public Component {
 public:
  enum class Role { Rect, Canvas, Group, Mask, Graphic, Selectable, Other };
  virtual Role ui_role() const { return Role::Other; }

  /// Gives the object a RectTransform when it has none (every interface object is laid out by
  /// one). Subclasses that override awake() call this first.
  void awake() override;
};

}  // namespace engine
