#pragma once
// The solids a level layout is made of: pieces, stairs cut into steps, props expanded into boxes
// and cylinders, and the boundary walls. Colliders, renderers, the navigation mesh, the map
// picture and the loader's placement checks all read the same list, so they agree.
#include "engine/navigation/nav_geometry.hpp"
#include "core/level_layout.hpp"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace scenes {

enum class SolidShape { Box, Wedge, Cylinder };

/// Where a solid comes from in the layout.
enum class SolidSource { Piece, Prop, Boundary };

/// One convex solid in world space: its bounding box is `size` around `center`, turned by `yaw`.
/// A wedge rises along its local +Z; a cylinder's diameter is size.x.
struct LevelSolid {
  SolidShape shape = SolidShape::Box;
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
  float yaw = 0.0f;
  core::SurfaceTag surface = core::SurfaceTag::Concrete;
  std::string material;  ///< empty for the invisible boundary walls
  bool walkable = false;
  std::string name;
  SolidSource source = SolidSource::Piece;
  int source_index = 0;  ///< index in geometry or props (the boundary side 0 to 3)

  float bottom() const { return center.y - size.y * 0.5f; }
  float top() const { return center.y + size.y * 0.5f; }
  /// World point of a point in the solid's own frame (origin at `center`).
  glm::vec3 to_world(const glm::vec3& local) const;
  /// The solid's own frame of a world point.
  glm::vec3 to_local(const glm::vec3& world) const;
};

/// A light that a prop carries.
struct PropLight {
  std::string name;
  glm::vec3 position{0.0f};
  glm::vec3 color{1.0f};
  float range = 10.0f;
  float intensity = 1.0f;
};

/// Number of steps of a flight that climbs `rise` metres: steps of about 0.2, at least one.
int stair_step_count(float rise);

std::vector<LevelSolid> piece_solids(const core::LevelPiece& piece, int index);
std::vector<LevelSolid> prop_solids(const core::LevelProp& prop, int index);
std::optional<PropLight> prop_light(const core::LevelProp& prop);
/// Four invisible walls just outside the boundary rectangle, from `floor_y` up to its height.
std::vector<LevelSolid> boundary_solids(const core::LevelBoundary& boundary, float floor_y);

/// Every solid of the layout: pieces in file order, then props, then (if asked) the boundary.
std::vector<LevelSolid> level_solids(const core::LevelLayout& layout, bool with_boundary = true);

/// Height of the solid's upper surface above the world point (x, z), or nothing when the point is
/// outside its footprint.
std::optional<float> top_height_at(const LevelSolid& solid, float x, float z);

/// The highest walkable surface under `feet` between `max_drop` below and `max_rise` above it.
std::optional<float> floor_height_under(const std::vector<LevelSolid>& solids, const glm::vec3& feet,
                                        float max_drop = 0.3f, float max_rise = 0.1f);

/// The first solid that an upright body of `radius` standing at `feet` would be inside (ignoring
/// anything under its knees, which it steps over), or null.
const LevelSolid* solid_around(const std::vector<LevelSolid>& solids, const glm::vec3& feet, float radius = 0.35f,
                               float height = 1.8f);

/// Triangles of a solid in its own frame (origin at its centre), wound so that each face's normal
/// (counter-clockwise seen from outside) points out of the solid.
void local_triangles(const LevelSolid& solid, std::vector<glm::vec3>& vertices, std::vector<std::uint32_t>& indices);

/// The layout as input to the navigation mesh: walkable pieces as ground, everything else
/// (obstacles, props, boundary walls) as obstacles.
engine::NavGeometry navigation_geometry(const core::LevelLayout& layout);

}  // namespace scenes
