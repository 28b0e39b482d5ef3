#pragma once
// Draws the kit's HUD state into the mission's widgets after each frame: the crosshair's four
// ticks (spread with its size and shot pulse, red over an enemy, hidden or dimmed when the kit
// says), the loadout strip with the drawn slot in amber, the message list at the left, and the
// touch fire button that stands in while the manual pair is hidden (the automatic mode still lets
// a finger fire).
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <array>

namespace engine {
class Entity;
class Image;
class Text;
}  // namespace engine

namespace kit {
class kv_Crosshair;
class kv_LoadoutDisplay;
class kv_PlayerInterface;
}  // namespace kit

namespace mission {

class MissionHud : public engine::Component {
 public:
  /// The crosshair root and its ticks: up, down, left, right.
  engine::WeakRef<engine::Entity> crosshair;
  std::array<engine::WeakRef<engine::Entity>, 4> crosshairTicks{};
  engine::WeakRef<engine::Image> crosshairDot;
  /// Interface units per unit of the kit's crosshair size.
  float tickSpread = 1.6f;
  std::array<engine::WeakRef<engine::Text>, 4> loadoutNames{};
  std::array<engine::WeakRef<engine::Image>, 4> loadoutBacks{};
  engine::WeakRef<engine::Text> messages;
  /// Shown exactly while `manualFireButton` is hidden.
  engine::WeakRef<engine::Entity> touchFireButton, manualFireButton;

  void after_frame() override;

 private:
  void DrawCrosshair();
  void DrawLoadout();
  void DrawMessages();
  void DrawTouchFireButton();

  // The kit's components, found once (and again should one go).
  engine::WeakRef<kit::kv_Crosshair> kitCrosshair_;
  engine::WeakRef<kit::kv_LoadoutDisplay> kitLoadout_;
  engine::WeakRef<kit::kv_PlayerInterface> kitInterface_;
};

}  // namespace mission
