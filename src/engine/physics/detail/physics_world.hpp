#pragma once
// The Bullet side of Physics: owns the Bullet world and one Proxy per collision object, keeps them
// in step with the scene's components and transforms, and answers the queries. Private to the
// physics layer: nothing outside src/engine/physics includes this header.
#include "engine/physics/detail/contact_tracker.hpp"
#include "engine/physics/detail/joint_set.hpp"
#include "engine/physics/detail/proxy.hpp"
#include "engine/physics/layers.hpp"
#include "engine/physics/ray_hit.hpp"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
class CapsuleMover;
class Body;
}  // namespace engine

namespace engine::physics_detail {

/// The first thing a swept controller capsule would touch.
struct SweepHit {
  btScalar fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};  // from the struck surface toward the capsule
  Collider* collider = nullptr;
};

/// The pose of an object as the physics world reads it (world position, rotation and scale).
Pose pose_of(const Entity& object);

/// `pose_of` for every collider of the world, pass after pass. Each object's link (its parents'
/// composition times its own local transform) is kept between passes and composed again only when
/// its local transform, its parent or a link above it changed: the level's hundreds of pieces cost
/// a comparison each, and the body parts of one character share their parents' links. Links are
/// composed in the same order as `pose_of` composes them, so every pose is the same to the bit.
class PoseCache {
 public:
  /// Starts a pass: transforms may have changed since the last one (none may change during it).
  void begin_pass();
  Pose pose_of(const Entity& object);
  /// Links kept (for tests).
  std::size_t size() const { return links_.size(); }

 private:
  struct Local {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  struct Link {
    Local local;
    ObjectId parent = 0;
    std::uint64_t pass = 0;  // the pass that last checked it
    bool composed = false;   // the composition below is filled in
    bool changed = false;    // composed anew in that pass
    glm::mat4 matrix;
    glm::quat rotation;
    glm::vec3 scale;
  };
  /// The link of `object`, or null when its chain is deeper than `pose_of` walks.
  const Link* link_of(const Entity& object, int depth);

  std::unordered_map<ObjectId, Link> links_;
  std::uint64_t pass_ = 0;
  std::size_t checked_ = 0;  // links checked in the current pass
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  glm::vec3 gravity() const;
  void set_gravity(const glm::vec3& gravity);
  void set_layer_collision(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;
  /// The layers that `layer` touches.
  LayerMask collision_mask(int layer) const;

  // --- Membership (called by the components) ---
  void add_collider(Collider& collider);
  /// Takes the collider out; sides still inside it as a trigger hear on_trigger_exit at once.
  void remove_collider(Collider& collider);
  /// Rebuilds the collider after a change of shape, trigger flag or material; contacts carry on.
  void refresh_collider(Collider& collider);
  void add_body(Body& body);
  void remove_body(Body& body);
  void refresh_body(Body& body);

  // --- Stepping ---
  /// Copies changed transforms (and layers) in; kinematic bodies get their velocity from the move.
  void sync_transforms();
  /// The same for one record (a scale or layer change waits for the next full sync).
  void sync_proxy(Proxy& proxy);
  void step(float dt);

  // --- Queries ---
  std::optional<RayHit> cast_ray(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                    LayerMask mask, bool triggers) const;
  std::vector<RayHit> cast_ray_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                      LayerMask mask, bool triggers) const;
  std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius, LayerMask mask, bool triggers) const;
  std::optional<RayHit> cast_sphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                        float max_distance, LayerMask mask, bool triggers) const;

  // --- Character controllers ---
  unsigned move_controller(CapsuleMover& controller, const glm::vec3& displacement);
  /// Sweeps the controller's capsule from one centre to another against what it collides with.
  std::optional<SweepHit> sweep_controller(const Proxy& controller, const btVector3& from, const btVector3& to) const;
  /// Pushes a capsule centre out of whatever solid it overlaps; answers the corrected centre.
  btVector3 depenetrate_controller(const Proxy& controller, const btVector3& center) const;
  /// Where the controller's capsule centre is for its object's current pose.
  btVector3 controller_center(const Proxy& controller) const;
  /// Moves a controller's object so that its capsule centre is at `center`.
  void place_controller(Proxy& controller, const btVector3& center);

  int collider_count() const;
  int body_count() const;
  /// Whether Bullet may pair these two objects (layers, same object, something that moves).
  bool pair_allowed(const Proxy& a, const Proxy& b) const;
  btDiscreteDynamicsWorld& bullet() { return *world_; }
  JointSet& joints() { return joints_; }
  const std::vector<std::unique_ptr<Proxy>>& proxies() const { return proxies_; }

 private:
  class PairFilter;

  Proxy* insert(std::unique_ptr<Proxy> proxy);
  void erase(Proxy& proxy);
  std::unique_ptr<Proxy> make_standalone(Collider& collider, ProxyKind kind);
  std::unique_ptr<Proxy> make_body(Body& body, const std::vector<Collider*>& children);
  void rebuild_body(Proxy& body_proxy, Collider* adding, Collider* removing);
  /// Takes a collider out without telling anyone (it is about to come back in another form).
  void detach_collider(Collider& collider);
  void place(Proxy& proxy);
  void write_back();
  void refresh_all_pairs();
  btTransform proxy_transform(const Proxy& proxy) const;
  /// World-space ray length up to where the ray leaves everything in the world; 0 when it misses it.
  btScalar clip_ray(const btVector3& from, const btVector3& dir, btScalar max_distance) const;

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<PairFilter> filter_;
  std::vector<std::unique_ptr<Proxy>> proxies_;
  std::array<LayerMask, kLayerCount> layer_masks_;
  ContactTracker contacts_;
  JointSet joints_;
  PoseCache poses_;
  int body_count_ = 0;
};

/// Whether every part of the pose is finite and the rotation is not zero.
bool usable_pose(const Pose& pose);

}  // namespace engine::physics_detail
