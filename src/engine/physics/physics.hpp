#pragma once
// The physics world: gravity, the layer collision matrix, the stepping of bodies, contact events
// and the queries (rays, overlaps, sweeps). One per engine, added on demand by Physics::of.
//
// Each physics step (on_physics_step): transforms moved by code are copied in, the world advances,
// dynamic bodies write their poses back, and then the contacts found in the step are delivered to
// every enabled component of both objects, only while both colliders still exist:
//  - on_trigger_enter in the first step a trigger and another collider overlap (exactly, not by
//    bounding boxes), on_trigger_stay in every later step they still do, on_trigger_exit in the
//    first step they no longer do. At least one side must move: a body (kinematic too), a
//    collider on a body's object or a capsule mover; static pairs never meet.
//  - on_contact once per touch of two solid colliders when one is a dynamic body, or when
//    a capsule mover's move runs into a collider (reported after the next step).
//  - Exits before enters before stays before collisions; within each, in creation order of the pair.
// A hook never runs on a destroyed or disabled side. When a collider leaves the world (disabled,
// deactivated or destroyed) while inside a trigger, the side that remains hears on_trigger_exit at
// once, with the leaving collider still valid; the leaving side hears nothing.
// Layers whose pair is switched off in the collision matrix never touch, trigger or block movers.
//
// Queries see colliders where the last sync put them: at every physics step, at the start of each
// frame's update phase, when a collider is enabled, after CapsuleMover::move, and after
// sync_transforms(). They test the exact shapes; mesh colliders are hit on both faces.
#include "engine/physics/layers.hpp"
#include "engine/physics/ray_hit.hpp"
#include "engine/subsystem.hpp"

#include <glm/glm.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Engine;
class Collider;
namespace physics_detail {
class PhysicsWorld;
}

class Physics final : public Subsystem {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  Physics();
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// The engine's physics world, added to it when it has none yet.
  static Physics& of(Engine& engine);

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& gravity);

  /// Whether colliders on layers `a` and `b` touch each other (all pairs do at first).
  void set_layer_collision(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;
  /// What QueryTriggers::UseGlobal means (true: queries report triggers).
  bool queries_hit_triggers() const { return queries_hit_triggers_; }
  void set_queries_hit_triggers(bool hit) { queries_hit_triggers_ = hit; }

  /// The nearest collider on a `layer_mask` layer along the ray within `max_distance` (infinity
  /// allowed). `direction` need not be unit length. A ray starting inside a convex collider does not
  /// hit that collider.
  std::optional<RayHit> cast_ray(const glm::vec3& origin, const glm::vec3& direction,
                                    float max_distance = kInfinity, LayerMask layer_mask = kDefaultRayLayers,
                                    QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  /// The same ray from `from` to `to`.
  std::optional<RayHit> cast_segment(const glm::vec3& from, const glm::vec3& to,
                                     LayerMask layer_mask = kDefaultRayLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  /// Every collider along the ray (the nearest point of each), nearest first.
  std::vector<RayHit> cast_ray_all(const glm::vec3& origin, const glm::vec3& direction,
                                      float max_distance = kInfinity, LayerMask layer_mask = kDefaultRayLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  /// Every collider that a sphere touches or overlaps (exact shapes), in no particular order.
  std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius, LayerMask layer_mask = kAllLayers,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal) const;
  /// Moves a sphere along the ray and answers the first collider it would touch. Colliders that the
  /// sphere overlaps at its start are not reported.
  std::optional<RayHit> cast_sphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                        float max_distance = kInfinity, LayerMask layer_mask = kDefaultRayLayers,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal) const;

  /// Copies the poses of every collider whose transform changed into the world now.
  void sync_transforms();

  /// Number of colliders and of bodies in the world.
  int collider_count() const;
  int body_count() const;

  void on_physics_step(float dt) override;
  void before_frame() override;

  /// The implementation (for the physics components; it is not part of the game's interface).
  physics_detail::PhysicsWorld& world() { return *world_; }

 private:
  bool hits_triggers(QueryTriggers triggers) const {
    return triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queries_hit_triggers_);
  }

  std::unique_ptr<physics_detail::PhysicsWorld> world_;
  bool queries_hit_triggers_ = true;
};

}  // namespace engine
