/*
 * Looks up level data by linear scan, giving the first match or an empty result, and turns sun
 * angles into a direction.
 */
#include "core/level_layout.hpp"

#include <cmath>

namespace core {

std::optional<SurfaceTag> surface_tag_from_name(std::string_view name) {
  // The index becomes the enumerator, so the name table must keep the enum's order.
  for (std::size_t i = 0; i < kSurfaceTagNames.size(); ++i)
    if (kSurfaceTagNames[i] == name) return static_cast<SurfaceTag>(i);
  return std::nullopt;
}

glm::vec3 LevelLook::sun_direction() const {
  const float yaw = glm::radians(sun_yaw);
  const float pitch = glm::radians(sun_pitch);
  // Yaw 0 and pitch 45 give about (0, -0.71, 0.71): down and toward +Z.
  return glm::normalize(glm::vec3(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)));
}

int SlotSpawns::soldier_count() const {
  int count = static_cast<int>(soldiers.size());
  for (const auto& wave : waves) count += static_cast<int>(wave.soldiers.size());
  return count;
}

const LevelMaterial* LevelLayout::find_material(std::string_view material_name) const {
  for (const auto& m : materials)
    if (m.name == material_name) return &m;
  return nullptr;
}

const SlotSpawns* LevelLayout::find_slot(int slot) const {
  for (const auto& s : slots)
    if (s.slot == slot) return &s;
  return nullptr;
}

}  // namespace core
