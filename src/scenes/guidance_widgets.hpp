#pragma once
// The widgets through which the mission tells the player what to do, laid out for "GamePlay 1":
// on the HUD the objective banner (top centre, between the message list and the controls hint),
// the controls hint (top right, under the pause button) and the arrow to the nearest soldier left
// (under the crosshair); on the pause panel the objective and the controls table (its right
// column). Each is handed to the component that fills it.
#include <glm/glm.hpp>

namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace mission {
class EnemyMarker;
class MissionGuidance;
}  // namespace mission

namespace scenes {

inline constexpr const char* kObjectiveBannerName = "ObjectiveBanner";
inline constexpr const char* kObjectiveTextName = "ObjectiveText";
inline constexpr const char* kControlsHintName = "ControlsHint";
inline constexpr const char* kEnemyMarkerName = "EnemyMarker";
inline constexpr const char* kEnemyMarkerArrowName = "Arrow";
inline constexpr const char* kEnemyMarkerDistanceName = "Distance";
inline constexpr const char* kPauseObjectiveName = "PauseObjective";
inline constexpr const char* kPauseControlsName = "PauseControls";
/// Each controls row is an object "Row N" holding the texts "Action" and "Control".
inline constexpr const char* kHintActionName = "Action";
inline constexpr const char* kHintControlName = "Control";

/// The HUD's objective banner, controls hint and enemy marker, under `hud`.
void build_guidance_hud(engine::Engine& engine, engine::Entity& hud, mission::MissionGuidance& guidance,
                        mission::EnemyMarker& marker);
/// The pause panel's objective and controls, in a column `width` wide centred at `center` of `card`.
void build_pause_guidance(engine::Engine& engine, engine::Entity& card, glm::vec2 center, float width,
                          mission::MissionGuidance& guidance);

}  // namespace scenes
