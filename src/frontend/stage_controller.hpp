#pragma once
// The stage map: a grid of stage buttons, a top bar, two arrows and a row of navigation icons
// that fly in when the screen opens and fly out before it is left; it also opens the stage
// pop-ups and the shop from templates. Its object carries the tag "StageController".
//
// Every motion goes to a place remembered when the screen was made, never by an amount from
// wherever the object is, so a fly-out that interrupts the fly-in still ends where it should.
// The motions run on real time: a screen opened with the game paused still flies in and out.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/template.hpp"
#include "engine/tween/tween_handle.hpp"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Entity;
}

namespace frontend {

class Stage;

class StageController : public engine::Component {
 public:
  static constexpr float kArrowOffset = 200.0f;
  static constexpr float kTopBarOffset = 300.0f;
  /// The place of a copied pop-up within `panelTransform`.
  static constexpr glm::vec3 kPopupPosition{0.0f, 60.0f, 0.0f};
  /// The shop template's tab toggles, selected by BuyLife, BuyCoin and BuyGem.
  static constexpr const char* kLifeTab = "TabLife";
  static constexpr const char* kCoinTab = "TabCoin";
  static constexpr const char* kGemTab = "TabGem";

  engine::Template panelShop;
  engine::Template stagePopup_First;
  engine::Template stagePopup_Replay;
  engine::Template stagePopup_Complete;
  std::vector<engine::WeakRef<Stage>> _Stage;
  /// The parent of copied pop-ups.
  engine::WeakRef<engine::Entity> panelTransform;
  /// The stage pictures that scale in and out.
  std::vector<engine::WeakRef<engine::Entity>> allStages;
  engine::WeakRef<engine::Entity> topBar;
  engine::WeakRef<engine::Entity> leftArrow;
  engine::WeakRef<engine::Entity> rightArrow;
  std::vector<engine::WeakRef<engine::Entity>> naviIcons;

  void on_create() override;
  void on_start() override;

  /// Flies out, then loads `sceneName`; only the first call of a visit counts.
  void OutAnimations(std::string_view sceneName);
  /// Flies out, then loads "01_Title".
  void BackTtitle();
  void StageFirst();
  void StageReplay();
  void StageComplete();
  void BuyLife();
  void BuyCoin();
  void BuyGem();

  /// The fly-out has begun (a later call to leave is ignored).
  bool leaving() const { return leaving_; }
  /// The scene the fly-out will load (empty before one began).
  const std::string& leaving_for() const { return leavingFor_; }
  /// The pop-up or shop copy open now, or null.
  engine::Entity* open_popup() const { return openPopup_.get(); }

 private:
  engine::Routine FlyIn();
  engine::Routine FlyOut();
  /// Copies `source` at (0, 60, 0) under `panelTransform`, named like it; null when one is open
  /// already, the screen is being left or the template is missing.
  engine::Entity* OpenPopup(const engine::Template& source);
  void OpenShop(const char* tab);
  void track(engine::TweenHandle handle) { flyIn_.push_back(handle); }

  bool leaving_ = false;
  std::string leavingFor_;
  std::vector<engine::TweenHandle> flyIn_;
  engine::RoutineId flyInId_ = 0;
  engine::WeakRef<engine::Entity> openPopup_;
  glm::vec3 topBarRest_{0.0f};
  glm::vec3 leftRest_{0.0f};
  glm::vec3 rightRest_{0.0f};
};

}  // namespace frontend
