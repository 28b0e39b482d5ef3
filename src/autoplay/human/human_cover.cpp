#include "autoplay/human/human_cover.hpp"

#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"

#include <cmath>

namespace autoplay {
namespace {

// The scenery: what stops rounds, but neither soldiers' bodies nor the player's own.
constexpr engine::LayerMask kScenery =
    kit::kAimRayLayers & ~(engine::layer_bit(kit::kPlayerLayer) | engine::layer_bit(kit::kHitBoxLayer));
// Spots looked at around the player: so many directions at these distances (metres).
constexpr int kDirections = 16;
constexpr float kRadii[] = {2.0f, 3.5f, 5.5f};
// The walk there is checked at knee height, and the ground under a spot within this drop.
constexpr float kKnee = 0.5f;
constexpr float kMostDrop = 0.8f;
// A body is about this wide: the walk keeps this clear of walls.
constexpr float kClearance = 0.45f;

bool clear(engine::Physics& physics, const glm::vec3& from, const glm::vec3& to, float margin) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  if (length < 1e-3f) return true;
  const auto hit = physics.cast_ray(from, d / length, length + margin, kScenery, engine::QueryTriggers::Ignore);
  return !hit || hit->distance >= length + margin - 1e-3f;
}

bool standable(engine::Physics& physics, const glm::vec3& feet, const glm::vec3& spot) {
  if (!clear(physics, feet + glm::vec3(0, kKnee, 0), spot + glm::vec3(0, kKnee, 0), kClearance)) return false;
  const auto ground = physics.cast_ray(spot + glm::vec3(0, kKnee, 0), glm::vec3(0, -1, 0), kKnee + kMostDrop, kScenery,
                                       engine::QueryTriggers::Ignore);
  return ground.has_value();
}

}  // namespace

bool HumanCover::hidden(engine::Engine& engine, const glm::vec3& feet, const std::vector<glm::vec3>& threats) {
  engine::Physics& physics = engine::Physics::of(engine);
  const glm::vec3 eye = feet + glm::vec3(0, kCrouchedTop, 0);
  for (const glm::vec3& t : threats)
    if (clear(physics, eye, t, 0.0f)) return false;
  return true;
}

std::optional<glm::vec3> HumanCover::find(engine::Engine& engine, const glm::vec3& feet,
                                          const std::vector<glm::vec3>& threats, const std::vector<glm::vec3>& trail) {
  if (threats.empty()) return std::nullopt;
  engine::Physics& physics = engine::Physics::of(engine);
  std::vector<glm::vec3> spots;
  for (const float r : kRadii)
    for (int i = 0; i < kDirections; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kDirections;
      spots.push_back(feet + glm::vec3(std::sin(a) * r, 0.0f, std::cos(a) * r));
    }
  for (const glm::vec3& p : trail)
    if (glm::distance(p, feet) <= kReach) spots.push_back(p);
  std::optional<glm::vec3> best;
  float best_distance = 0.0f;
  for (glm::vec3 spot : spots) {
    const float d = glm::distance(spot, feet);
    if (best && d >= best_distance) continue;
    if (!standable(physics, feet, spot) || !hidden(engine, spot, threats)) continue;
    best = spot;
    best_distance = d;
  }
  return best;
}

}  // namespace autoplay
