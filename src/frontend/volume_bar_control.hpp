#pragma once
// One bar of the second menu's settings: the player drags `scrollbar` (a wide, easy grip), and
// `slider` (the thin bar with the value, whose handlers the menu listens to) follows it.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/slider.hpp"

namespace frontend {

class VolumeBarControl : public engine::Component {
 public:
  engine::WeakRef<engine::Slider> scrollbar;
  engine::WeakRef<engine::Slider> slider;

  /// Copies the scrollbar's value into the slider (which tells its own handlers).
  void ScrollBarValueChange();

  /// The value the bar shows (the slider's; 0 without one).
  float value() const;
  /// Sets both without telling anyone (a saved value shown).
  void show(float value);
};

}  // namespace frontend
