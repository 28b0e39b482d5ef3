#pragma once
// Keeps a canvas's whole reference layout on the screen, whatever its shape: on a screen wider
// than the layout the height decides the scale, on a narrower one (4:3, portrait) the width does,
// so nothing of the layout is ever cut off; the spare room goes to the margins.
#include "engine/component.hpp"

namespace frontend {

class FitCanvas : public engine::Component {
 public:
  void on_create() override { fit(); }
  void on_enabled() override { fit(); }
  /// After the frame's work, ready for the next layout (a resized window is followed one frame later).
  void after_frame() override { fit(); }
  void fit();
};

}  // namespace frontend
