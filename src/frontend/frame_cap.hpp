#pragma once
// Caps the frame rate when it is created (vertical sync off, `frameRate` frames a second) and,
// with a `targetDPI`, lowers the resolution to that density, windowed. A display that reports no
// density (0) or a `targetDPI` of 0 keeps its resolution.
#include "engine/component.hpp"

namespace frontend {

class FrameCap : public engine::Component {
 public:
  int frameRate = 60;
  float targetDPI = 0.0f;
  int newWidth = 0;
  int newHeight = 0;

  void on_create() override;
};

}  // namespace frontend
