#pragma once
// Shrinks its object evenly (its Transform's x and y scale) just enough that its rectangle fits
// inside its parent's with `margin` canvas units to spare on every side; never enlarges it. A
// dialog or card laid out for a landscape screen then stays whole on a narrow one.
#include "engine/ui/ui_adjuster.hpp"

namespace engine {

class UiFitInside final : public UiAdjuster {
 public:
  float margin = 16.0f;

  int adjust_pass() const override { return 1; }
  void adjust(glm::vec2 screen_size) override;
  /// The scale the last adjustment gave (1 before the first).
  float scale() const { return scale_; }

 private:
  float scale_ = 1.0f;
};

}  // namespace engine
