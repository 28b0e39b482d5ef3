#pragma once
// A top-down picture of a level layout, so that a person can read the place: every solid seen
// from above (higher is brighter, edges dark), the navigation mesh tinted on top, and the people
// of the slots (player starts in cyan with their slot number, soldiers in red, waves in magenta).
#include "engine/navigation/nav_mesh.hpp"
#include "core/level_layout.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace scenes {

struct LevelMapOptions {
  float pixels_per_metre = 4.0f;
  /// Leave out solids that start above this height, to see inside buildings (a floor plan).
  std::optional<float> cut_height;
  /// Draw the soldiers, routes and waves of this slot; nothing drawn for people when absent,
  /// except the player starts of every slot.
  std::optional<int> slot;
  bool player_starts = true;
  /// Only this part of the level (west x, south z, east x, north z); the whole boundary when absent.
  std::optional<glm::vec4> area;
};

/// Eight-bit RGB pixels, rows from north (top) to south, columns from west to east.
struct LevelMapImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

LevelMapImage render_level_map(const core::LevelLayout& layout, const LevelMapOptions& options,
                               const engine::NavMesh* navigation = nullptr);

}  // namespace scenes
