#pragma once
// A ribbon left behind a moving object (a bullet's tracer): the positions of the last `time`
// seconds, one at least every `min_vertex_distance` of travel. The Effects subsystem records the
// object's position after on_frame() each frame while `emitting`.
#include "engine/renderables/drawable.hpp"

#include <glm/glm.hpp>

#include <deque>

namespace engine {

class Trail : public Drawable {
 public:
  struct Point {
    glm::vec3 position{0.0f};
    double time = 0.0;  // game seconds when recorded
  };

  /// Seconds a point stays.
  float time = 5.0f;
  float start_width = 1.0f;
  float end_width = 1.0f;
  float min_vertex_distance = 0.1f;
  bool emitting = true;

  const std::deque<Point>& points() const { return points_; }
  int position_count() const { return static_cast<int>(points_.size()); }
  /// Forgets every point (a pooled bullet reused elsewhere must not draw a line from its old place).
  void clear() { points_.clear(); }
  /// Records the position now and drops points older than `time` (the Effects subsystem calls it).
  void simulate(double now);

  MeshRef drawn_mesh() const override { return nullptr; }
  void on_create() override;

 private:
  std::deque<Point> points_;
};

}  // namespace engine
