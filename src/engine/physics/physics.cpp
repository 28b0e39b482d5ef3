/*
 * Forwards the public physics interface to the PhysicsWorld that each Physics owns. Queries first
 * turn their QueryTriggers choice into a plain bool through hits_triggers(), so the world never
 * sees the global setting. Each frame starts by syncing transforms, and each physics step advances
 * the world by the given time.
 */
#include "engine/physics/physics.hpp"

#include "engine/engine.hpp"
#include "engine/physics/detail/physics_world.hpp"

namespace engine {

Physics::Physics() : world_(std::make_unique<physics_detail::PhysicsWorld>()) {}

// Defaulted here because the header only declares PhysicsWorld, and deleting it through the
// unique_ptr needs the complete type.
Physics::~Physics() = default;

// Later calls find the subsystem added by the first, so callers share one world per engine.
Physics& Physics::of(Engine& engine) {
  if (Physics* physics = engine.subsystem<Physics>()) return *physics;
  return engine.add_subsystem<Physics>();
}

glm::vec3 Physics::gravity() const { return world_->gravity(); }
void Physics::set_gravity(const glm::vec3& gravity) { world_->set_gravity(gravity); }
void Physics::set_layer_collision(int a, int b, bool collide) { world_->set_layer_collision(a, b, collide); }
bool Physics::layers_collide(int a, int b) const { return world_->layers_collide(a, b); }

std::optional<RayHit> Physics::cast_ray(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                           LayerMask layer_mask, QueryTriggers triggers) const {
  return world_->cast_ray(origin, direction, max_distance, layer_mask, hits_triggers(triggers));
}

std::optional<RayHit> Physics::cast_segment(const glm::vec3& from, const glm::vec3& to, LayerMask layer_mask,
                                            QueryTriggers triggers) const {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  // Written as a negated test so that a NaN length is refused too; a segment whose ends coincide
  // has no direction and hits nothing.
  if (!(length > 0.0f)) return std::nullopt;
  // The direction goes in unnormalised and the length serves as the limit: from (0,0,0) to (0,3,4)
  // casts along (0,3,4) for at most 5 units.
  return world_->cast_ray(from, d, length, layer_mask, hits_triggers(triggers));
}

std::vector<RayHit> Physics::cast_ray_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                             LayerMask layer_mask, QueryTriggers triggers) const {
  return world_->cast_ray_all(origin, direction, max_distance, layer_mask, hits_triggers(triggers));
}

std::vector<Collider*> Physics::overlap_sphere(const glm::vec3& center, float radius, LayerMask layer_mask,
                                               QueryTriggers triggers) const {
  return world_->overlap_sphere(center, radius, layer_mask, hits_triggers(triggers));
}

std::optional<RayHit> Physics::cast_sphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float max_distance, LayerMask layer_mask, QueryTriggers triggers) const {
  return world_->cast_sphere(origin, radius, direction, max_distance, layer_mask, hits_triggers(triggers));
}

void Physics::sync_transforms() { world_->sync_transforms(); }
int Physics::collider_count() const { return world_->collider_count(); }
int Physics::body_count() const { return world_->body_count(); }
void Physics::on_physics_step(float dt) { world_->step(dt); }
void Physics::before_frame() { world_->sync_transforms(); }

}  // namespace engine
