/*
 * Keeps a list of soldiers the player's camera has actually seen, testing each with screen bounds
 * and ray casts rather than reading positions freely. A full pass over the tagged bodies refreshes
 * known contacts and adds newly visible ones; a cheaper pass refreshes a single contact between
 * full ones. Both go through the same per-body reading, which updates sight, line of fire, aim
 * point and velocity in place. A contact that goes out of view stays listed with its last aim
 * point and time, so callers can still treat it as a recent threat.
 */
#include "autoplay/enemy_sight.hpp"

#include "agents/soldier_template.hpp"
#include "engine/camera/camera.hpp"
#include "engine/camera/screen.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"

#include <algorithm>

namespace autoplay {
namespace {

// The soldier's body parts, as the soldier template names them.
constexpr const char* kHeadPath = "Model/UpperBody/Head";
constexpr const char* kTorsoPath = "Model/UpperBody/Torso";
// The crosshair rests a little above the middle of the chest, so a round that strays up finds the head.
constexpr float kChestLift = 0.05f;
// What blocks the player's sight: what blocks the player's rounds, but never the player's own body.
constexpr engine::LayerMask kSightLayers = kit::kAimRayLayers & ~engine::layer_bit(kit::kPlayerLayer);

}  // namespace

bool EnemySight::sees(engine::Engine& engine, const engine::Camera& camera, const engine::Entity& body,
                      const glm::vec3& point) const {
  const glm::vec3 screen = camera.world_to_screen_point(point);
  // Depth is checked before the screen bounds because a point behind the camera can still project
  // inside them.
  if (screen.z <= camera.near_clip_plane() || screen.z > kViewDistance) return false;
  const glm::vec2 size = engine::Screen::of(engine).size();
  if (screen.x < 0.0f || screen.y < 0.0f || screen.x > size.x || screen.y > size.y) return false;
  const glm::vec3 eye = camera.transform().position();
  const glm::vec3 to = point - eye;
  const float distance = glm::length(to);
  if (distance < 1e-3f) return true;
  // The ray runs half a metre past the point so that it can strike the collider around it; here
  // hitting nothing means not seen.
  const auto hit = engine::Physics::of(engine).cast_ray(eye, to / distance, distance + 0.5f, kSightLayers,
                                                       engine::QueryTriggers::Ignore);
  return hit && hit->object && (hit->object == &body || hit->object->is_child_of(body));
}

// Rounds are tested from right of, below and one metre ahead of the eye, so a soldier can be
// visible over cover that still stops the shot.
glm::vec3 EnemySight::barrel_end(const engine::Camera& camera) {
  const engine::Transform& eye = camera.transform();
  return eye.position() + eye.right() * 0.21f - eye.up() * 0.24f + eye.forward() * 1.0f;
}

bool EnemySight::clear_line(engine::Engine& engine, const engine::Camera& camera, const engine::Entity& body,
                            const glm::vec3& point) const {
  const glm::vec3 from = barrel_end(camera);
  const glm::vec3 to = point - from;
  const float distance = glm::length(to);
  if (distance < 1e-3f) return true;
  const auto hit = engine::Physics::of(engine).cast_ray(from, to / distance, distance + 0.5f, kSightLayers,
                                                       engine::QueryTriggers::Ignore);
  // Unlike the sight test, a ray that meets nothing counts as clear: only a hit on some other
  // object blocks the shot.
  return !hit || !hit->object || hit->object == &body || hit->object->is_child_of(body);
}

// Returns false only when the head or torso is missing; true means the body was read, even if it
// is hidden.
bool EnemySight::observe(engine::Engine& engine, const engine::Camera& camera, engine::Entity& body,
                         Contact& contact, double now) const {
  engine::Entity* head = body.find_child(kHeadPath);
  engine::Entity* torso = body.find_child(kTorsoPath);
  if (!head || !torso) return false;
  const glm::vec3 head_at = head->transform().position();
  const glm::vec3 torso_at = torso->transform().position();
  contact.head = head_at;
  contact.feet = body.transform().position();
  contact.distance = glm::distance(camera.transform().position(), torso_at);
  const bool torso_seen = sees(engine, camera, body, torso_at);
  // The head is tried only when the torso is hidden, and then becomes the aim point.
  const bool head_seen = torso_seen ? false : sees(engine, camera, body, head_at);
  contact.visible = torso_seen || head_seen;
  if (!contact.visible) {
    contact.clear_shot = false;
    return true;
  }
  const glm::vec3 aim_point = torso_seen ? torso_at + glm::vec3(0.0f, kChestLift, 0.0f) : head_at;
  // The motion across a few sightings, smoothed, so the crosshair can lead a walking soldier.
  const double since = now - contact.last_seen;
  // Needs the previous aim point and time, so it must run before both are overwritten. From rest,
  // 0.1 m in 0.05 s is 2 m/s, of which 35% is taken, giving 0.7 m/s. A gap of half a second or a
  // jump of 2 m restarts from zero.
  if (contact.last_seen > 0.0 && since > 1e-4 && since < 0.5 && glm::distance(aim_point, contact.aim_point) < 2.0f)
    contact.velocity = glm::mix(contact.velocity, (aim_point - contact.aim_point) / static_cast<float>(since), 0.35f);
  else
    contact.velocity = glm::vec3(0.0f);
  contact.aim_point = aim_point;
  contact.clear_shot = clear_line(engine, camera, body, contact.aim_point);
  if (contact.first_seen <= 0.0) contact.first_seen = now;
  contact.last_seen = now;
  // Lying bodies stay down: a soldier does not get up again.
  if (head_at.y - contact.feet.y < kStandingHeadHeight) contact.down = true;
  return true;
}

void EnemySight::look(engine::Engine& engine, const engine::Camera& camera, double now) {
  // Erasing here and appending below can move entries, so a contact pointer should not be kept
  // across this call.
  std::erase_if(contacts_, [](const Contact& c) { return !c.body; });
  for (engine::Entity* body : engine.find_all_tagged(agents::kSoldierTag)) {
    if (!body->active_in_tree() || body->is_destroying()) continue;
    Contact* known = find(body);
    Contact fresh;
    Contact& contact = known ? *known : fresh;
    if (!known) contact.body = body;
    if (contact.down) {
      contact.visible = false;
      continue;
    }
    if (!observe(engine, camera, *body, contact, now)) continue;
    // A soldier enters the list only once seen; a hidden one's reading is dropped.
    if (!known && contact.visible) contacts_.push_back(contact);
  }
}

void EnemySight::track(engine::Engine& engine, const engine::Camera& camera, Contact& contact, double now) {
  engine::Entity* body = contact.body.get();
  if (!body || contact.down || !body->active_in_tree()) {
    contact.visible = false;
    return;
  }
  if (!observe(engine, camera, *body, contact, now)) contact.visible = false;
}

EnemySight::Contact* EnemySight::find(const engine::Entity* body) {
  for (Contact& c : contacts_)
    if (c.body.get() == body) return &c;
  return nullptr;
}

}  // namespace autoplay
