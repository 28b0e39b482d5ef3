#pragma once
// Base of the interface components, so the layout and routing passes can tell them apart
// with one cast per component.
#include "engine/component.hpp"

namespace engine {

class Widget : public Component {
 public:
  enum class Role { Rect, UiRoot, Group, Mask, Visual, Interactive, Other };
  virtual Role ui_role() const { return Role::Other; }

  /// Gives the object a UiRect when it has none (every interface object is laid out by
  /// one). Subclasses that override on_create() call this first.
  void on_create() override;
};

}  // namespace engine
