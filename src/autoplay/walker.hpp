#pragma once
// The autoplay player's legs: a walk to a goal along the level's navigation mesh (the way a player
// who knows the map walks it), turned into the direction to push the stick this frame, with a
// watch for being stuck against something.
#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace engine {
class NavMesh;
}

namespace autoplay {

class Walker {
 public:
  /// Close enough to a corner of the walk to head for the next one, metres (horizontal).
  static constexpr float kCornerReach = 0.6f;
  /// Moving less than this over `kStuckSeconds` while walking means stuck.
  static constexpr float kStuckDistance = 0.8f;
  static constexpr double kStuckSeconds = 2.5;

  /// Plans a walk from `from` to `goal` (straight when there is no mesh or it joins no walk).
  void walk_to(const engine::NavMesh* mesh, const glm::vec3& from, const glm::vec3& goal, double now);
  /// Stops walking.
  void stop();
  bool walking() const { return walking_; }
  /// Where the walk ends: the goal, or the nearest point to it the mesh reaches.
  const glm::vec3& goal() const { return goal_; }
  /// The goal the walk was asked for.
  const glm::vec3& asked_goal() const { return asked_; }
  bool arrived() const { return arrived_; }
  /// The walk has made no headway for a while (reset by stopping, not by planning it again).
  bool stuck() const { return stuck_; }
  /// Seconds since the walk was planned.
  double age(double now) const { return now - planned_at_; }

  /// The horizontal world direction to walk now (unit length), or nothing once arrived.
  std::optional<glm::vec3> steer(const glm::vec3& feet, double now);
  /// The next corner being walked to.
  std::optional<glm::vec3> next_corner() const;

 private:
  std::vector<glm::vec3> corners_;
  std::size_t next_ = 0;
  glm::vec3 goal_{0.0f};
  glm::vec3 asked_{0.0f};
  bool walking_ = false;
  bool arrived_ = false;
  bool stuck_ = false;
  double planned_at_ = 0.0;
  glm::vec3 progress_at_{0.0f};
  double progress_time_ = 0.0;
};

}  // namespace autoplay
