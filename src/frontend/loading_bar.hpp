#pragma once
// A looping bar for loading panels: 0 to 100 at one step a frame, a half-second hold, back to 0,
// a hold, and again, with "LOADING..." and the percentage in its child text "txt_loading". It
// stands still while the game is paused.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"

namespace frontend {

class LoadingBar : public engine::Component {
 public:
  static constexpr const char* kTextName = "txt_loading";

  /// The slider (0 to 100) on the same object.
  engine::WeakRef<engine::Slider> slider;
  /// The child text named "txt_loading".
  engine::WeakRef<engine::Text> loadingCount;
  bool _isMax = false;
  bool _isStop = false;

  void on_start() override;
  void on_frame() override;
  /// Every frame: a due pause lasts 0.5 s, then clears.
  engine::Routine PauseRoutine();
};

}  // namespace frontend
