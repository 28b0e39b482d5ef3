/*
 * Remembers where the player has walked and turns that into places to go next. Footsteps reported
 * through note or retrace update two records: a visit count per ground square and a trail of
 * footprints. choose_goal casts rays over the navigation mesh and scores each open stretch with
 * novelty, which reads the visit counts, while way_back reads only the trail. Squares and strides
 * use x and z alone, so floors above one another share their counts.
 */
#include "autoplay/human/human_explorer.hpp"

#include "engine/navigation/nav_mesh.hpp"

#include <cmath>

namespace autoplay {
namespace {

// Footprints kept (the trail is for backing off a little way, not for the whole mission).
constexpr std::size_t kTrailLength = 64;
// A stretch shorter than this is not worth walking to.
constexpr float kShortest = 4.0f;
// The goal stops this short of where the ground ends (a wall, a crate).
constexpr float kStopShort = 1.0f;

// fmod keeps the sign of its input, so a negative remainder is lifted by a full turn: -190 becomes
// -10, then 350, and comes out as 170.
float wrap(float degrees) {
  degrees = std::fmod(degrees + 180.0f, 360.0f);
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees - 180.0f;
}

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

void HumanExplorer::clear() {
  visited_.clear();
  standing_.reset();
  trail_.clear();
}

HumanExplorer::Square HumanExplorer::square_of(const glm::vec3& p) {
  // floor, not a plain cast, because truncation would merge the squares on both sides of zero: x =
  // -1 belongs to square -1, x = 1 to square 0.
  return {static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.z / kCell))};
}

void HumanExplorer::note(const glm::vec3& feet) {
  const Square here = square_of(feet);
  // Counts entries into a square, not calls, so standing still adds nothing.
  if (!standing_ || *standing_ != here) {
    ++visited_[here];
    standing_ = here;
  }
  if (trail_.empty() || flat_distance(trail_.back(), feet) >= kStride) {
    trail_.push_back(feet);
    if (trail_.size() > kTrailLength) trail_.erase(trail_.begin());
  }
}

void HumanExplorer::retrace(const glm::vec3& feet) {
  const Square here = square_of(feet);
  if (!standing_ || *standing_ != here) {
    ++visited_[here];
    standing_ = here;
  }
  while (trail_.size() > 1 && flat_distance(trail_.back(), feet) < kStride) trail_.pop_back();
}

int HumanExplorer::visits(const glm::vec3& point) const {
  const auto it = visited_.find(square_of(point));
  return it == visited_.end() ? 0 : it->second;
}

float HumanExplorer::novelty(const glm::vec3& from, const glm::vec3& to) const {
  // The squares along the stretch, the far end counting most.
  float sum = 0.0f, weight = 0.0f;
  const float length = flat_distance(from, to);
  // At least one sample, so a stretch shorter than a square is still judged by its far end.
  const int samples = std::max(1, static_cast<int>(length / kCell));
  for (int i = 1; i <= samples; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(samples);
    const float w = t;
    // An unvisited square gives 1, one visited once gives 0.5. Over 10 m with only the nearer
    // sample visited once: (0.5 * 0.5 + 1 * 1) / 1.5, about 0.83.
    sum += w / (1.0f + static_cast<float>(visits(glm::mix(from, to, t))));
    weight += w;
  }
  return weight > 0.0f ? sum / weight : 1.0f;
}

std::optional<glm::vec3> HumanExplorer::choose_goal(const engine::NavMesh* mesh, const glm::vec3& feet, float heading) {
  if (!mesh) return std::nullopt;
  const auto start = mesh->nearest_point(feet, glm::vec3(1.0f, 2.0f, 1.0f));
  if (!start) return std::nullopt;
  std::optional<glm::vec3> best;
  float best_score = 0.0f;
  // The whole fan is shifted by up to one 15 degree step, so repeated calls do not keep testing
  // the same lines.
  const float first = random_.range(0.0f, 360.0f / kDirections);
  for (int i = 0; i < kDirections; ++i) {
    const float yaw = first + 360.0f * static_cast<float>(i) / kDirections;
    const float r = glm::radians(yaw);
    const glm::vec3 far = *start + glm::vec3(std::sin(r), 0.0f, std::cos(r)) * kLookDistance;
    const auto ray = mesh->cast_ray(*start, far);
    if (!ray) continue;
    const float open = kLookDistance * ray->fraction;
    // Also keeps the division by open below sound, and the stop-short point ahead of the start.
    if (open < kShortest) continue;
    const glm::vec3 end = ray->blocked ? glm::mix(*start, ray->position, (open - kStopShort) / open) : ray->position;
    // Onward before sideways, sideways before back the way they came.
    const float turn = std::abs(wrap(yaw - heading));
    const float onward = turn < 60.0f ? 1.0f : (turn < 120.0f ? 0.8f : 0.5f);
    const float score = open * novelty(*start, end) * onward * random_.range(0.85f, 1.15f);
    if (!best || score > best_score) {
      best = end;
      best_score = score;
    }
  }
  return best;
}

// Adds up the gaps from the newest footprint backwards, not from the feet. With gaps of 2 m and
// back = 6, the result is the third footprint before the newest; a shorter trail yields its oldest
// one.
std::optional<glm::vec3> HumanExplorer::way_back(float back) const {
  if (trail_.size() < 2) return std::nullopt;
  float walked = 0.0f;
  for (std::size_t i = trail_.size() - 1; i > 0; --i) {
    walked += flat_distance(trail_[i], trail_[i - 1]);
    if (walked >= back) return trail_[i - 1];
  }
  return trail_.front();
}

}  // namespace autoplay
