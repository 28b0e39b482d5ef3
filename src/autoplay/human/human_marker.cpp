#include "autoplay/human/human_marker.hpp"

#include "engine/navigation/nav_mesh.hpp"
#include "autoplay/screen_view.hpp"
#include "scenes/guidance_widgets.hpp"

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// The marker's place is looked for on the ground this far above or below the player's (a roof).
constexpr float kHeightSearch = 12.0f;

}  // namespace

std::optional<glm::vec3> read_enemy_marker(const ScreenView& view, const engine::NavMesh* mesh, const glm::vec3& feet,
                                           float view_yaw) {
  const ScreenView::SeenImage* arrow = view.image(scenes::kEnemyMarkerArrowName, scenes::kEnemyMarkerName);
  const std::optional<int> metres = view.number(scenes::kEnemyMarkerDistanceName, scenes::kEnemyMarkerName);
  if (!arrow || !metres) return std::nullopt;
  // The arrow points right when he is to the right.
  const float yaw = glm::radians(view_yaw + 90.0f - arrow->rotation_degrees);
  const glm::vec3 flat = feet + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * static_cast<float>(std::max(*metres, 0));
  if (mesh)
    if (auto on_mesh = mesh->nearest_point(flat, glm::vec3(3.0f, kHeightSearch, 3.0f))) return *on_mesh;
  return flat;
}

}  // namespace autoplay
