#pragma once
// An interface component that fits its object to the screen before the interface lays it out:
// the interface calls `adjust` at the start of every layout pass (and the component itself when
// it becomes live), so what it changes is in place for the same frame's drawing and presses.
#include "engine/ui/widget.hpp"

#include <glm/glm.hpp>

namespace engine {

class UiAdjuster : public Widget {
 public:
  /// Adjusters of a lower pass run first: placements (0) before the shrinking that depends on
  /// the parent's size (1).
  virtual int adjust_pass() const = 0;
  /// Fits the object to a screen of `screen_size` pixels (the interface's current size).
  virtual void adjust(glm::vec2 screen_size) = 0;

  void on_enabled() override;
};

}  // namespace engine
