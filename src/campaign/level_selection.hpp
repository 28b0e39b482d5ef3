#pragma once
// The campaign's level list of fixed buttons: one child of `content` per slot, in slot order,
// each showing its number and a locked or unlocked mark; the next level to play shows neither.
// Selecting a level writes "currentLevel" and "tempLevel", moves the marker onto it, glides the
// list so it sits beside the briefing, and makes the play button pressable only for an unlocked
// slot. The briefing (`MissionController`) sits on the same object.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/button.hpp"

#include <glm/glm.hpp>

namespace engine {
class Entity;
}

namespace campaign {

class LevelSelection : public engine::Component {
 public:
  /// Where a selected level comes to rest, from the list's anchor.
  static constexpr glm::vec3 kSelectedOffset{355.0f, 0.0f, 0.0f};
  /// Share of the remaining way the list glides each frame.
  static constexpr float kGlideShare = 0.15f;
  /// Each level button's height is drawn from this whole-number range (inclusive).
  static constexpr int kHeightMin = -120;
  static constexpr int kHeightMax = 119;

  /// The parent of the level buttons, one child per slot.
  engine::WeakRef<engine::Entity> content;
  /// The panel that glides.
  engine::WeakRef<engine::Entity> menuContainer;
  /// The selection marker.
  engine::WeakRef<engine::Entity> aimContainer;
  /// The briefing panel shown beside a selected level.
  engine::WeakRef<engine::Entity> levelDescription;
  engine::WeakRef<engine::Button> playButton;
  /// The map the level buttons lie on, when the screen has one: only a press that lands on it
  /// (on the left half) closes the briefing, so a briefing that reaches into the left half of a
  /// narrow window, or stands below the map on a portrait one, stays usable. Without it every
  /// press on the left half counts.
  engine::WeakRef<engine::Entity> mapArea;
  /// The glide's target anchored position.
  glm::vec3 desiredMenuPosition{0.0f};
  bool canMove = false;

  /// Opens slot 0, binds the level buttons, shows their marks and scatters their heights.
  void on_create() override;
  /// Selects the next level to play ("nextLevel" - 1).
  void on_enabled() override;
  /// A press on the left half of the screen (on the map, when there is one) closes the
  /// briefing; the glide moves on.
  void on_frame() override;

  void OnLevelSelect(int index);
  /// Reloads the briefing's catalogue, which ends by showing the selected level's objectives.
  void ShowMissions();
};

}  // namespace campaign
