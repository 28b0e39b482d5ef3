#pragma once
// The arena HUD's score line — the two teams' scores (or the leader in free-for-all) and the time
// left, refreshed four times a second — and its settings panel, opened by the pause key or the
// pause button. An offline match stands still while the panel is open.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <functional>

namespace engine {
class Entity;
class Text;
}  // namespace engine
namespace frontend {
class MultiSetting;
}

namespace arena {

class ArenaHud : public engine::Component {
 public:
  engine::WeakRef<engine::Text> ScoreLine;
  engine::WeakRef<engine::Text> TimeText;
  engine::WeakRef<engine::Entity> SettingsPanel;
  engine::WeakRef<frontend::MultiSetting> Controls;
  /// Leaves the match for the mode selection (the scene sets it).
  std::function<void()> OnLeave;

  void OpenSettings();
  void CloseSettings();
  void _LeaveMatchButton();

  void on_frame() override;

 private:
  double next_refresh_ = 0.0;
};

}  // namespace arena
