#pragma once
// The canvas that carries every floating health bar: tagged "HealthCanvas", drawn over the world
// and under the mission's panels, with its "HealthbarRoot".
namespace engine {
class Engine;
class Entity;
}  // namespace engine

namespace kit {

/// Draw order of the health canvas among the overlay canvases: below the HUD and the panels.
inline constexpr int kHealthCanvasSortOrder = -10;

/// Builds the canvas object "HealthCanvas" (tag "HealthCanvas") with its child "HealthbarRoot"
/// carrying a HealthbarRoot; answers the canvas object.
engine::Entity& build_health_canvas(engine::Engine& engine);
/// The scene's health canvas, built when the scene has none yet.
engine::Entity& ensure_health_canvas(engine::Engine& engine);

}  // namespace kit
