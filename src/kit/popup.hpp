#pragma once
// The opening and closing motion of a menu panel: enabling the behaviour unfolds the panel along
// one axis after a short delay; disabling it (with `dropAnimation`) folds the panel and then
// deactivates it. The motions run on real time, so they also play while the game is paused.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/tween/tween_handle.hpp"
#include "engine/ui/image.hpp"

namespace kit {

class Popup : public engine::Component {
 public:
  /// A dimming image behind the panel (optional).
  engine::WeakRef<engine::Image> fadeImage;
  /// Seconds of real time before the panel unfolds (and before a folded panel is deactivated).
  float delay = 0.3f;
  /// Seconds the fold or unfold takes.
  float duration = 0.2f;
  bool doScaleX = false;
  bool doScaleY = false;
  /// Use the dimming image and the closing motion.
  bool dropAnimation = false;

  void on_enabled() override;
  void on_disabled() override;

 private:
  void stop_motion();

  engine::TweenHandle unfold_;
  engine::TweenHandle fade_;
  engine::TweenHandle close_;
};

}  // namespace kit
