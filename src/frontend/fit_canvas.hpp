#pragma once
// Keeps a canvas's whole landscape layout on the screen, whatever its shape: on a screen wider
// than the layout the height decides the scale, on a narrower one (4:3, portrait) the width does,
// so nothing of the layout is ever cut off; the spare room goes to the margins. For panels laid out
// once for a landscape screen (the store, the daily bonus), where the menus' own canvases turn
// their layout upright on a portrait screen. It adjusts the canvas before every layout pass, so a
// resized window is fitted in the same frame.
#include "engine/ui/ui_adjuster.hpp"

#include <glm/glm.hpp>

namespace frontend {

class FitCanvas final : public engine::UiAdjuster {
 public:
  /// The layout that must stay whole, in canvas units.
  glm::vec2 design{1280.0f, 720.0f};

  int adjust_pass() const override { return 0; }
  void adjust(glm::vec2 screen_size) override;
};

}  // namespace frontend
