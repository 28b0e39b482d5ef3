#pragma once
// The title screen's motion: the title fades in (rising into place on the first visit of the
// run), the bottom bar and the start button come up, the top buttons fade in; leaving sends them
// all away and then loads the stage map or the elements screen. The menu buttons open copies of
// the panel templates. Motions and waits run on real time.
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
class Text;
}  // namespace engine

namespace frontend {

class TitleController : public engine::Component {
 public:
  static constexpr int kFrameRate = 60;
  static constexpr float kBarDrop = 800.0f;
  static constexpr float kStartDrop = 700.0f;
  static constexpr float kTopRise = 800.0f;
  static constexpr float kTitleRise = 90.0f;
  static constexpr float kStartLeaveDrop = 500.0f;

  /// The first visit of the run plays the long entry; later visits the short one.
  static inline bool firstVisit = true;

  engine::WeakRef<engine::Entity> imgButtom;
  engine::WeakRef<engine::Entity> startButton;
  engine::WeakRef<engine::Text> textStart;
  glm::vec4 textActiveColor{1.0f};
  glm::vec4 dimColor{1.0f, 1.0f, 1.0f, 0.35f};
  engine::WeakRef<engine::Entity> buttonCamera;
  engine::WeakRef<engine::Entity> buttonGoogle;
  engine::WeakRef<engine::Entity> buttonTwitter;
  engine::WeakRef<engine::Entity> buttonFaceBook;
  engine::WeakRef<engine::Entity> imageTitle;
  engine::WeakRef<engine::Entity> topButtonGroup;
  engine::Template panelMessage;
  engine::Template panleShop;
  engine::Template panleQuests;
  engine::Template panleSettings;
  engine::Template panelLogin;
  engine::WeakRef<engine::Entity> panelTransform;
  engine::WeakRef<engine::Entity> activePopup;

  void on_create() override;
  void on_start() override;

  /// Start → the stage map; elements → the elements screen. Only the first press counts.
  void _StartButton();
  void _ElementsButton();
  void _MessageButton();
  void _ShopButton();
  void _QuestsButton();
  void _SettingsButton();
  void _LoginButton();

  bool leaving() const { return leaving_; }
  /// The entry has ended (the top bar is in).
  bool entered() const { return entered_; }

 private:
  engine::Routine Entry();
  engine::Routine BottomEntry();
  void TopEntry();
  void Leave(std::string_view sceneName);
  engine::Routine LeaveTop(std::string sceneName);
  /// A copy of `source` under `panelTransform`, named `name`; none while one is open.
  void OpenPanel(const engine::Template& source, const std::string& name);
  std::vector<engine::Entity*> top_buttons() const;
  void keep(engine::TweenHandle handle) { entry_.push_back(handle); }

  std::vector<engine::TweenHandle> entry_;
  engine::RoutineId entryId_ = 0;
  bool leaving_ = false;
  bool entered_ = false;
  glm::vec3 barRest_{0.0f};
  glm::vec3 startRest_{0.0f};
  glm::vec3 topRest_{0.0f};
  glm::vec3 titleRest_{0.0f};
};

}  // namespace frontend
