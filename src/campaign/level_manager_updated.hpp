#pragma once
// The endlessly scrolling variant of the level list: a thousand numbered buttons in an endless
// list; tapping one glides the list and the selection marker to it and opens the briefing.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/endless_list.hpp"

#include <glm/glm.hpp>

namespace engine {
class Entity;
}

namespace campaign {

class MissionController;

class LevelManagerUpdated : public engine::Component {
 public:
  static inline engine::WeakRef<LevelManagerUpdated> Instance;
  static constexpr glm::vec3 kAimOffset{-976.0f, 0.0f, 0.0f};
  static constexpr glm::vec3 kMenuOffset{300.0f, 0.0f, 0.0f};
  static constexpr float kGlideShare = 0.15f;
  static constexpr float kEntrySize = 120.0f;

  engine::WeakRef<engine::EndlessList> scroll;
  /// Entries in the list.
  int count = 1000;
  engine::WeakRef<MissionController> missionController;
  engine::WeakRef<engine::Entity> menuContainer;
  engine::WeakRef<engine::Entity> aimContainer;
  engine::WeakRef<engine::Entity> levelDescription;
  engine::WeakRef<engine::Button> playButton;
  glm::vec3 desiredMenuPosition{0.0f};
  glm::vec3 desiredAimPosition{0.0f};
  bool canMove = false;

  /// Becomes `Instance`; a second one destroys its own object.
  void on_create() override;
  /// Hides the briefing and fills the endless list.
  void on_start() override;
  void on_frame() override;

  /// Glides the list and the marker to a tapped button at `position` (the button's local position).
  void _LevelSelect(glm::vec3 position);
  /// Shows the objectives through the briefing.
  void ShowMissions();
};

}  // namespace campaign
