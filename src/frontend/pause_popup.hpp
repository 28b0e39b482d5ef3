#pragma once
// The motion of the mission's pause panel: the dimming picture fades in, the panel rises into
// place with its title, and the restart, resume and exit buttons unfold one after another; the
// close folds them away again. Every motion runs on real time, so it plays while the game is
// paused. A button pressed while the panel closes is not acted on a second time.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/tween/tween_handle.hpp"

#include <functional>
#include <vector>

namespace engine {
class Entity;
}

namespace frontend {

class PausePopup : public engine::Component {
 public:
  static constexpr float kPanelDrop = 50.0f;

  engine::WeakRef<engine::Entity> imagePause;
  engine::WeakRef<engine::Entity> fadeImage;
  engine::WeakRef<engine::Entity> buttonRestart;
  engine::WeakRef<engine::Entity> buttonResum;
  engine::WeakRef<engine::Entity> buttonExit;
  engine::WeakRef<engine::Entity> buttonSettings;
  engine::WeakRef<engine::Entity> titleDeco;

  void on_create() override;
  /// Every showing of the panel opens it from its folded state.
  void on_enabled() override;

  /// Puts everything in the folded state at once.
  void Collapse();
  void Open();
  /// Folds the panel away. Answers false (and does nothing) when a close has already begun.
  bool Close();
  /// A button of the panel: closes and then acts, once; a press during the close is ignored.
  void Press(const std::function<void()>& action);

  bool closing() const { return closing_; }
  /// Tweens still pending.
  bool moving() const;

 private:
  void stop_motion();
  void keep(engine::TweenHandle handle) { motion_.push_back(handle); }

  std::vector<engine::TweenHandle> motion_;
  float restY_ = 0.0f;
  bool closing_ = false;
};

}  // namespace frontend
