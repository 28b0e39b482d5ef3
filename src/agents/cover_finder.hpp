#pragma once
// Cover for a soldier, picked from the level geometry: a place behind a box 1.0 to 1.6 m high, on
// the side away from the threat, where a crouching soldier is hidden and from which a standing
// (low cover) or side-stepping (high cover) soldier has a clear shot.
#include "engine/object.hpp"
#include "engine/physics/layers.hpp"

#include <glm/glm.hpp>

#include <functional>
#include <optional>

namespace engine {
class Collider;
class Entity;
class Physics;
}  // namespace engine

namespace agents {

struct CoverPoint {
  glm::vec3 hide{0.0f};  ///< feet position behind the cover, crouched
  glm::vec3 peek{0.0f};  ///< feet position to shoot from (the hide point itself over low cover)
  float height = 0.0f;   ///< the cover's height above the soldier's floor
  engine::WeakRef<engine::Collider> cover;
};

struct CoverQuery {
  glm::vec3 agent_feet{0.0f};
  /// The point the threat would shoot from (the target's head) and the point to shoot back at.
  glm::vec3 threat_eye{0.0f};
  glm::vec3 threat_body{0.0f};
  const engine::Entity* target = nullptr;
  float search_radius = 14.0f;
  float min_height = 1.0f;
  float max_height = 1.6f;
  /// Closest a cover point may be to the threat.
  float min_threat_distance = 5.0f;
  /// Farthest a cover point may be from the threat (beyond it the soldier could not hit anything).
  float max_threat_distance = 40.0f;
  /// Layers whose colliders count as cover, and layers that block sight.
  engine::LayerMask cover_mask = 1u;
  engine::LayerMask sight_mask = engine::kDefaultRayLayers;
  /// Soldier dimensions: eye height crouched and standing, the muzzle height, the body radius.
  float crouch_eye = 0.85f;
  float stand_eye = 1.6f;
  float muzzle = 1.45f;
  float radius = 0.35f;
  /// Answers true for a hide point another soldier already holds.
  std::function<bool(const glm::vec3&)> taken;
};

/// The best cover within reach, or nothing.
std::optional<CoverPoint> find_cover(const engine::Physics& physics, const CoverQuery& query);

/// Whether a soldier crouching at `hide` is still out of the threat's sight.
bool cover_still_hides(const engine::Physics& physics, const glm::vec3& hide, const glm::vec3& threat_eye,
                       const engine::Entity* target, engine::LayerMask sight_mask, float crouch_eye = 0.85f);

}  // namespace agents
