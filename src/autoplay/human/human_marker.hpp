#pragma once
// The marker the HUD shows toward the nearest remaining soldier once few are left: an arrow (up
// the screen is straight ahead) and the metres to him. A person walks the way it points; it says
// nothing of height, so the place goes onto the nearest walkable ground.
#include <glm/glm.hpp>

#include <optional>

namespace engine {
class NavMesh;
}

namespace autoplay {

class ScreenView;

/// Where the marker on `view` points, from a player at `feet` looking along `view_yaw` (degrees),
/// put on `mesh` when there is one; nothing while the marker is not shown.
std::optional<glm::vec3> read_enemy_marker(const ScreenView& view, const engine::NavMesh* mesh, const glm::vec3& feet,
                                           float view_yaw);

}  // namespace autoplay
