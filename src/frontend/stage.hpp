#pragma once
// One stage button of the stage map. A press that stays on the button until it is released
// chooses it: every stage of the screen returns to its normal look and this one takes the chosen
// look (its chosen background, a black number and a black star).
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/pointer_events.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace frontend {

class StageController;

class Stage : public engine::Component,
              public engine::PointerDownListener,
              public engine::PointerUpListener,
              public engine::PointerExitListener {
 public:
  /// A background picture: a sprite name (empty: plain colour) and its colour.
  struct Background {
    std::string sprite;
    glm::vec4 color{1.0f};
  };
  static constexpr glm::vec4 kNormalNumber{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 kChosenMark{0.0f, 0.0f, 0.0f, 1.0f};

  Background defultBg;
  Background activeBg;
  /// The stage number label.
  engine::WeakRef<engine::Text> myText;
  /// The star picture, when the stage has one.
  engine::WeakRef<engine::Image> starImage;
  glm::vec4 myStarDefultColor{1.0f};
  engine::WeakRef<engine::Image> myImage;
  engine::WeakRef<StageController> _StageController;
  /// A press started on this button and has not left it.
  bool _isOn = false;
  /// Runs after the button has been chosen (the screen opens the stage's pop-up).
  std::function<void()> onChosen;

  void on_create() override;
  void on_pointer_down(const engine::PointerEvent& event) override;
  void on_pointer_up(const engine::PointerEvent& event) override;
  void on_pointer_exit(const engine::PointerEvent& event) override;

  /// Every stage of the screen back to normal, then this one chosen.
  void Choose();
  /// The normal look: `defultBg`, a white number, the star in its remembered colour.
  void SetNormal();
  bool chosen() const { return chosen_; }

 private:
  void SetChosen();
  bool chosen_ = false;
};

}  // namespace frontend
