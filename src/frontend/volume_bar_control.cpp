/*
 * Carries a value one way, from scrollbar to slider, and reads back only from the slider. The two
 * agree once ScrollBarValueChange or show has run with both present.
 */
#include "frontend/volume_bar_control.hpp"

namespace frontend {

void VolumeBarControl::ScrollBarValueChange() {
  engine::Slider* from = scrollbar.get();
  engine::Slider* to = slider.get();
  if (from && to) to->set_value(from->value());
}

float VolumeBarControl::value() const {
  const engine::Slider* s = slider.get();
  return s ? s->value() : 0.0f;
}

void VolumeBarControl::show(float value) {
  if (engine::Slider* s = scrollbar.get()) s->set_value_without_notify(value);
  if (engine::Slider* s = slider.get()) s->set_value_without_notify(value);
}

}  // namespace frontend
