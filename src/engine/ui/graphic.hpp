#pragma once
// Something drawn in an object's rectangle (an Image or a Text): its colour, and whether it
// catches presses.
#include "engine/ui/ui_behaviour.hpp"

#include <glm/glm.hpp>

namespace engine {

class Graphic : public UiBehaviour {
 public:
  enum class Kind { Image, Text };
  Role ui_role() const final { return Role::Graphic; }
  virtual Kind graphic_kind() const = 0;

  /// RGBA, each 0 to 1. The alpha multiplies with the canvas groups above.
  glm::vec4 color{1.0f};
  /// True: presses on the rectangle stop here (and go to the handlers at or above this object).
  bool raycast_target = true;

  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
};

}  // namespace engine
