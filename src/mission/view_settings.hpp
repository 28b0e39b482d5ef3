#pragma once
// The mission's settings of the view, as the main menu has them: field of view, invert look and
// render scale. The same saved keys; each change applies at once, to the camera, the player's look
// and the renderer's scale, and is saved.
#include "engine/audio/sound_clip.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/toggle.hpp"

namespace mission {

class ViewSettings : public engine::Component {
 public:
  /// Where the field-of-view slider rests before the player moves it (as the main menu's).
  static constexpr float kDefaultFieldOfView = 81.0f;

  engine::WeakRef<engine::Slider> fieldOfViewSlider;
  /// Per cent, 50 to 100.
  engine::WeakRef<engine::Slider> renderScaleSlider;
  engine::WeakRef<engine::Toggle> invertLook;
  engine::WeakRef<engine::SoundSource> audioPlay;
  engine::SoundClipRef otherClip;

  /// Shows the saved values on the widgets.
  void on_start() override;

  void _FieldOfViewSlider(float degrees);
  void _RenderScaleSlider(float percent);
  void _InvertLookToggle(bool on);
};

}  // namespace mission
