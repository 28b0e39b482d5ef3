#include "autoplay/walker.hpp"

#include "engine/navigation/nav_mesh.hpp"

namespace autoplay {
namespace {

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

void Walker::walk_to(const engine::NavMesh* mesh, const glm::vec3& from, const glm::vec3& goal, double now) {
  corners_.clear();
  if (mesh) {
    if (auto path = mesh->find_path(from, goal)) corners_ = std::move(*path);
    // The walk starts where the player stands; the first corner is that point itself.
    if (!corners_.empty() && flat_distance(corners_.front(), from) < kCornerReach) corners_.erase(corners_.begin());
  }
  if (corners_.empty()) corners_.push_back(goal);
  next_ = 0;
  goal_ = corners_.back();
  asked_ = goal;
  // A walk planned again on the way (the goal moved, or the way is checked anew) keeps its watch
  // for headway: a player pinned against a ledge is not freed by choosing the same way again.
  if (!walking_) {
    stuck_ = false;
    progress_at_ = from;
    progress_time_ = now;
  }
  walking_ = true;
  arrived_ = false;
  planned_at_ = now;
}

void Walker::stop() {
  walking_ = false;
  stuck_ = false;
  corners_.clear();
  next_ = 0;
}

std::optional<glm::vec3> Walker::next_corner() const {
  if (!walking_ || next_ >= corners_.size()) return std::nullopt;
  return corners_[next_];
}

std::optional<glm::vec3> Walker::steer(const glm::vec3& feet, double now) {
  if (!walking_) return std::nullopt;
  while (next_ < corners_.size() && flat_distance(feet, corners_[next_]) < kCornerReach) ++next_;
  if (next_ >= corners_.size()) {
    walking_ = false;
    arrived_ = true;
    return std::nullopt;
  }
  if (flat_distance(feet, progress_at_) >= kStuckDistance) {
    progress_at_ = feet;
    progress_time_ = now;
  } else if (now - progress_time_ > kStuckSeconds) {
    stuck_ = true;
  }
  glm::vec3 to = corners_[next_] - feet;
  to.y = 0.0f;
  const float length = glm::length(to);
  if (length < 1e-4f) return std::nullopt;
  return to / length;
}

}  // namespace autoplay
