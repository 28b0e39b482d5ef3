#pragma once
// Something drawn in an object's rectangle (an Image or a Text): its colour, and whether it
// catches presses.
#include "engine/ui/widget.hpp"

#include <glm/glm.hpp>

namespace engine {

class Visual : public Widget {
 public:
  enum class Kind { Image, Text };
  Role ui_role() const final { return Role::Visual; }
  virtual Kind visual_kind() const = 0;

  /// RGBA, each 0 to 1. The alpha multiplies with the interface group above.
  glm::vec4 color{1.0f};
  /// True: presses on the rectangle stop here (and go to the handlers at or above this object).
  bool catches_presses = true;

  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
};

}  // namespace engine
