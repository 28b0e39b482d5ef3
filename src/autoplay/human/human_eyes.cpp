/*
 * Works out which soldiers the camera shows and what the player remembers of them. look rebuilds
 * the figures from scratch, testing each soldier's chest and head with in_sight, and carries
 * reaction timing, last seen places and the ids of fallen soldiers over between calls. The query
 * methods read only what the latest look left behind, so look has to run before them in a frame.
 * Entries are keyed by entity id.
 */
#include "autoplay/human/human_eyes.hpp"

#include "agents/soldier_template.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"

#include <algorithm>
#include <cmath>

namespace autoplay {
namespace {

// The soldier's body parts, as the soldier template names them.
constexpr const char* kHeadPath = "Model/UpperBody/Head";
constexpr const char* kTorsoPath = "Model/UpperBody/Torso";
// About how wide a soldier's body and his head show, metres.
constexpr float kBodyWidth = 0.55f;
constexpr float kHeadWidth = 0.25f;
// A head lower than this above the feet belongs to a body on the ground.
constexpr float kStandingHeadHeight = 0.6f;
// What stops the eye: whatever stops the player's rounds, but not the player's own body.
constexpr engine::LayerMask kSightLayers = kit::kAimRayLayers & ~engine::layer_bit(kit::kPlayerLayer);
// Sightings are kept this long.
constexpr double kSightingMemory = 60.0;

}  // namespace

// The upper bound is raised to the lower one if given smaller, so the random range is never
// reversed.
HumanEyes::HumanEyes(std::uint64_t seed, double reaction_min, double reaction_max)
    : random_(seed), reaction_min_(reaction_min), reaction_max_(std::max(reaction_min, reaction_max)) {}

// The fallen ids have to go too, since look skips any id found there.
void HumanEyes::clear() {
  figures_.clear();
  tracks_.clear();
  sightings_.clear();
  down_.clear();
}

// Projects the point onto the camera's own axes. atan2 keeps points behind the camera apart from
// those ahead; a point 10 m forward and 10 m right gives x = 45, y = 0.
glm::vec2 HumanEyes::offset_of(const engine::Camera& camera, const glm::vec3& point) {
  const engine::Transform& eye = camera.transform();
  const glm::vec3 to = point - eye.position();
  const float x = glm::dot(to, eye.right());
  const float y = glm::dot(to, eye.up());
  const float z = glm::dot(to, eye.forward());
  return {glm::degrees(std::atan2(x, z)), glm::degrees(std::atan2(y, std::sqrt(x * x + z * z)))};
}

bool HumanEyes::in_sight(engine::Engine& engine, const engine::Camera& camera, const engine::Entity& body,
                         const glm::vec3& point) const {
  const glm::vec3 screen = camera.world_to_screen_point(point);
  // Depth is tested first, because the screen position of a point behind the camera means nothing.
  if (screen.z <= camera.near_clip_plane() || screen.z > kViewDistance) return false;
  const glm::vec2 size = engine::Screen::of(engine).size();
  if (screen.x < 0.0f || screen.y < 0.0f || screen.x > size.x || screen.y > size.y) return false;
  const glm::vec3 eye = camera.transform().position();
  const glm::vec3 to = point - eye;
  const float distance = glm::length(to);
  // Avoids dividing by a zero length when the eye is at the point itself.
  if (distance < 1e-3f) return true;
  // The ray runs half a metre past the point, so that it can still meet a collider whose surface
  // lies slightly beyond it.
  const auto hit = engine::Physics::of(engine).cast_ray(eye, to / distance, distance + 0.5f, kSightLayers,
                                                       engine::QueryTriggers::Ignore);
  // The first hit must belong to this soldier; a ray that meets nothing counts as not seen.
  return hit && hit->object && (hit->object == &body || hit->object->is_child_of(body));
}

void HumanEyes::look(engine::Engine& engine, const engine::Camera& camera, double now) {
  figures_.clear();
  const glm::vec3 eye = camera.transform().position();
  for (engine::Entity* body : engine.find_all_tagged(agents::kSoldierTag)) {
    if (!body->active_in_tree() || body->is_destroying()) continue;
    const std::uint64_t id = body->id();
    if (down_.count(id)) continue;
    const engine::Entity* head = body->find_child(kHeadPath);
    const engine::Entity* torso = body->find_child(kTorsoPath);
    if (!head || !torso) continue;
    const glm::vec3 head_at = head->transform().position();
    const glm::vec3 torso_at = torso->transform().position();
    const bool torso_seen = in_sight(engine, camera, *body, torso_at);
    const bool head_seen = in_sight(engine, camera, *body, head_at);
    if (!torso_seen && !head_seen) continue;
    const glm::vec3 feet = body->transform().position();
    // Measured from his own feet, so the height of the floor does not matter: feet at 2.0 and head
    // at 2.4 leave 0.4, which counts as lying.
    if (head_at.y - feet.y < kStandingHeadHeight) {
      // Seen on the ground: he does not get up again.
      down_[id] = true;
      sightings_.erase(id);
      tracks_.erase(id);
      continue;
    }
    Track& track = tracks_[id];
    // A new track starts with last_in_view at 0 and so draws a reaction time here. A gap of 0.3 s
    // keeps the earlier notice, one of 0.5 s draws again.
    if (track.last_in_view <= 0.0 || now - track.last_in_view > kKeepNoticeSeconds) {
      track.in_view_since = now;
      track.noticed_at = now + random_.range(static_cast<float>(reaction_min_), static_cast<float>(reaction_max_));
    }
    track.last_in_view = now;
    Figure f;
    f.id = id;
    f.aim_point = torso_seen ? torso_at : head_at;
    f.feet = feet;
    f.distance = glm::distance(eye, f.aim_point);
    f.offset = offset_of(camera, f.aim_point);
    // The angle a body covers shrinks with distance: 0.55 m at 10 m is about 3.2 degrees. The 0.1
    // m floor keeps the angle bounded at very close range.
    f.width = glm::degrees(2.0f * std::atan2(kBodyWidth * 0.5f, std::max(f.distance, 0.1f)));
    f.head_seen = head_seen;
    f.head_offset = offset_of(camera, head_at);
    f.head_width = glm::degrees(2.0f * std::atan2(kHeadWidth * 0.5f, std::max(glm::distance(eye, head_at), 0.1f)));
    f.in_view_since = track.in_view_since;
    f.noticed_at = track.noticed_at;
    figures_.push_back(f);
    sightings_[id] = {feet, now};
  }
  std::erase_if(sightings_, [now](const auto& entry) { return now - entry.second.time > kSightingMemory; });
}

// The pointer leads into figures_, so it must not be kept past the next look or clear.
const HumanEyes::Figure* HumanEyes::figure(std::uint64_t id) const {
  for (const Figure& f : figures_)
    if (f.id == id) return &f;
  return nullptr;
}

std::optional<HumanEyes::Sighting> HumanEyes::last_sighting() const {
  std::optional<Sighting> best;
  // Soldiers seen in the same look share one time; the strict comparison then keeps the lowest id.
  for (const auto& [id, s] : sightings_)
    if (!best || s.time > best->time) best = s;
  return best;
}

std::vector<glm::vec3> HumanEyes::seen_since(double now, double seconds) const {
  std::vector<glm::vec3> places;
  for (const auto& [id, s] : sightings_)
    if (now - s.time <= seconds) places.push_back(s.place);
  return places;
}

// Height is ignored, so sightings on floors above or below are dropped as well. A soldier still in
// view is recorded again by the next look.
void HumanEyes::forget_near(const glm::vec3& place, float radius) {
  std::erase_if(sightings_, [&](const auto& entry) {
    const glm::vec3 d = entry.second.place - place;
    return d.x * d.x + d.z * d.z <= radius * radius;
  });
}

}  // namespace autoplay
