#pragma once
// A pop-up that dims the screen behind it and unfolds its panel (or slides it in from above),
// and closes the same way before destroying itself. Its start button can send the stage map off
// to the completion screen; a chained pop-up closes into the next one. Every motion runs on real
// time, so a pop-up also plays while the game is paused.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/template.hpp"
#include "engine/tween/tween_handle.hpp"

#include <vector>

namespace engine {
class Entity;
class ScrollView;
}  // namespace engine

namespace frontend {

class DefultPopup : public engine::Component {
 public:
  static constexpr float kSlideDistance = 1000.0f;
  static constexpr float kFadeInSeconds = 0.5f;
  static constexpr float kOpenDelay = 0.3f;
  static constexpr float kUnfoldSeconds = 0.2f;
  static constexpr float kSlideInSeconds = 0.3f;
  static constexpr float kScrollBackDelay = 0.2f;
  static constexpr float kCloseSeconds = 0.2f;
  /// The content templates a chained pop-up may close into.
  static constexpr const char* kMultiButtonTemplate = "20_Panel_99_Popup_MultiButton";
  static constexpr const char* kRankTemplate = "16_Panel_08_Rank";

  /// The dimming picture behind the panel.
  engine::WeakRef<engine::Entity> backFade;
  engine::WeakRef<engine::Entity> popupPanel;
  /// A scroll view held still while the panel moves (with `_inScrollPanel`).
  engine::WeakRef<engine::ScrollView> scroll;
  bool _inScrollPanel = false;
  /// Slide in from above instead of unfolding.
  bool _DropAimation = false;
  /// The close has begun (a popup closes once).
  bool _isClose = false;
  /// Set by the start button: the close sends the stage map to the completion screen.
  bool _goComplete = false;
  /// The popup a chained close opens (`CloseToNext`); not set for a plain popup.
  engine::Template nextPopup;

  void on_create() override;
  void on_enabled() override;

  /// Closes the popup and destroys it; a second call does nothing.
  void Close();
  /// The start button: close, then (unfold style) fly the stage map out to the completion screen.
  void _StartButton();
  /// A chained popup: fold away once, then open `nextPopup` at the origin under the same parent.
  void CloseToNext();

  /// Tweens still pending (for tests: none are left behind by a close).
  bool moving() const;

 private:
  void stop_motion();
  void Finish();

  std::vector<engine::TweenHandle> motion_;
  float restY_ = 0.0f;
};

}  // namespace frontend
