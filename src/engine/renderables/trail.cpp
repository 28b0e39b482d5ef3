/*
 * Expires old points from the front, then appends the object's position once it has moved far
 * enough from the newest point.
 */
#include "engine/renderables/trail.hpp"

#include "engine/engine.hpp"
#include "engine/renderables/effects.hpp"

#include <cmath>

namespace engine {

void Trail::on_create() { Effects::of(engine()).add(*this); }

void Trail::simulate(double now) {
  // A zero, negative or non-finite `time` keeps no point older than `now`.
  const double keep = (std::isfinite(time) && time > 0.0f) ? time : 0.0;
  while (!points_.empty() && now - points_.front().time > keep) points_.pop_front();
  if (!emitting) return;
  const glm::vec3 here = transform().position();
  const float step = (std::isfinite(min_vertex_distance) && min_vertex_distance > 0.0f) ? min_vertex_distance : 0.0f;
  if (points_.empty() || glm::distance(points_.back().position, here) >= step) points_.push_back({here, now});
}

}  // namespace engine
