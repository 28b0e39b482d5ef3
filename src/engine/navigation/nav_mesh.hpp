#pragma once
// A navigation mesh for the enemy agents and bots: built once from a level's triangles, then
// answering paths, nearest points, random points and walk rays. Thread-compatible: const queries
// share one query object, so use one NavMesh per thread.
#include "engine/navigation/nav_geometry.hpp"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Random;

/// The walker the mesh is made for and how finely the level is sampled.
struct NavMeshSettings {
  float agent_radius = 0.35f;
  float agent_height = 1.8f;
  float max_climb = 0.35f;   ///< highest step walked up
  float max_slope = 45.0f;   ///< steepest walkable ground, degrees
  /// Horizontal sampling, metres: fine enough that a 1.2 m door keeps a lane after the agent's
  /// clearance on both sides, and that 0.3 m stair treads climb step by step.
  float cell_size = 0.125f;
  float cell_height = 0.05f; ///< vertical sampling, metres
  float tile_size = 24.0f;   ///< the level is meshed in square tiles of this size, metres
  /// How far (horizontally, vertically) a query point may lie from the mesh and still count.
  glm::vec3 search_extents{0.75f, 1.2f, 0.75f};
};

/// Where a walk ray stopped.
struct NavRayHit {
  bool blocked = false;         ///< false: the whole segment can be walked
  float fraction = 1.0f;        ///< 0 to 1 along the segment where it stopped
  glm::vec3 position{0.0f};     ///< the stopping point on the mesh
  glm::vec3 wall_normal{0.0f};  ///< horizontal normal of the edge hit (zero when not blocked)
};

/// A triangle of the built mesh, for maps and debugging.
struct NavTriangle {
  glm::vec3 a, b, c;
  bool connected = true;  ///< part of the largest walkable area (false: an island such as a lone roof)
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(NavMesh&&) noexcept;
  NavMesh& operator=(NavMesh&&) noexcept;

  /// Builds the mesh; nothing (and a logged reason) when the geometry has no walkable ground or
  /// the build fails.
  static std::optional<NavMesh> build(const NavGeometry& geometry, const NavMeshSettings& settings = {});
  /// The same, with the reason handed back instead of logged.
  static std::optional<NavMesh> build(const NavGeometry& geometry, const NavMeshSettings& settings, std::string& error);

  const NavMeshSettings& settings() const;

  /// Corner points of the shortest walk from `start` to `end` (both included, the end point
  /// snapped to the mesh); nothing when either is off the mesh or no walk joins them.
  std::optional<std::vector<glm::vec3>> find_path(const glm::vec3& start, const glm::vec3& end) const;
  /// The closest point on the mesh within the search extents of `point`.
  std::optional<glm::vec3> nearest_point(const glm::vec3& point) const;
  /// The same within `extents` (half sizes of the search box).
  std::optional<glm::vec3> nearest_point(const glm::vec3& point, const glm::vec3& extents) const;
  /// A uniformly random point on the largest connected walkable area, drawn from `random`.
  std::optional<glm::vec3> random_point(engine::Random& random) const;
  /// A random point reachable from `center` and horizontally within `radius` of it (the point of
  /// the mesh nearest `center` when no draw lands inside); nothing when `center` is off the mesh.
  std::optional<glm::vec3> random_point_near(const glm::vec3& center, float radius, engine::Random& random) const;
  /// Walks straight from `start` toward `end` along the mesh surface; nothing when `start` is off it.
  std::optional<NavRayHit> cast_ray(const glm::vec3& start, const glm::vec3& end) const;
  /// Walks from `start` toward `end` over the mesh surface, sliding along its edges, and answers
  /// the point reached (on the surface); nothing when `start` is off the mesh. For short steps:
  /// it crosses at most a few polygons.
  std::optional<glm::vec3> walk(const glm::vec3& start, const glm::vec3& end) const;
  /// Whether `point` lies over the mesh, within `max_height` above or below its surface.
  bool is_on_mesh(const glm::vec3& point, float max_height = 0.5f) const;

  int polygon_count() const;
  std::vector<NavTriangle> triangles() const;
  glm::vec3 bounds_min() const;
  glm::vec3 bounds_max() const;

 private:
  struct Impl;
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// Total length of a polyline.
float path_length(const std::vector<glm::vec3>& points);

}  // namespace engine
