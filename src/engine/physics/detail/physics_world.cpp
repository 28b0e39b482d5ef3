#include "engine/physics/detail/physics_world.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/character_motor.hpp"
#include "engine/physics/detail/world_placement.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::physics_detail {
namespace {

constexpr int kMaxHierarchyDepth = 64;

// Friction averages and bounciness takes the larger side, so a bouncy ball bounces on any floor.
btScalar combined_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar combined_restitution(const btCollisionObject* a, const btCollisionObject* b) {
  return std::max(a->getRestitution(), b->getRestitution());
}

}  // namespace

bool usable_pose(const Pose& p) {
  auto finite = [](const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  return finite(p.position) && finite(p.scale) && std::isfinite(p.rotation.w) && std::isfinite(p.rotation.x) &&
         std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) && glm::length(p.rotation) > 1e-6f;
}

Pose pose_of(const Entity& object) {
  const Transform& own = object.transform();
  if (!object.parent()) return Pose{own.local_position, own.local_rotation, own.local_scale};
  // Walk up once, then compose from the root down with the same maths as Transform's matrices.
  const Entity* chain[kMaxHierarchyDepth];
  int n = 0;
  for (const Entity* o = &object; o && n < kMaxHierarchyDepth; o = o->parent()) chain[n++] = o;
  glm::mat4 m(1.0f);
  glm::quat r(1.0f, 0.0f, 0.0f, 0.0f);
  glm::vec3 s(1.0f);
  for (int i = n - 1; i >= 0; --i) {
    const Transform& t = chain[i]->transform();
    m = m * t.local_matrix();
    r = r * t.local_rotation;
    s = s * t.local_scale;
  }
  return Pose{glm::vec3(m[3]), r, s};
}

void PoseCache::begin_pass() {
  // Forget the links of objects no pass reached last time (destroyed ones, mostly).
  if (links_.size() > 2 * checked_ + 64)
    std::erase_if(links_, [this](const auto& entry) { return entry.second.pass != pass_; });
  ++pass_;
  checked_ = 0;
}

const PoseCache::Link* PoseCache::link_of(const Entity& object, int depth) {
  if (depth >= kMaxHierarchyDepth) return nullptr;
  Link& link = links_[object.id()];
  if (link.pass == pass_) return &link;
  const Entity* parent = object.parent();
  const Link* above = nullptr;
  if (parent && !(above = link_of(*parent, depth + 1))) return nullptr;
  const Transform& t = object.transform();
  const Local local{t.local_position, t.local_rotation, t.local_scale};
  const ObjectId parent_id = parent ? parent->id() : 0;
  ++checked_;
  link.pass = pass_;
  // Unchanged to the bit, under an unchanged link: the composition would come out the same.
  if (link.composed && std::memcmp(&link.local, &local, sizeof(Local)) == 0 && link.parent == parent_id &&
      !(above && above->changed)) {
    link.changed = false;
    return &link;
  }
  link.local = local;
  link.parent = parent_id;
  link.composed = true;
  link.changed = true;
  link.matrix = (above ? above->matrix : glm::mat4(1.0f)) * t.local_matrix();
  link.rotation = (above ? above->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) * t.local_rotation;
  link.scale = (above ? above->scale : glm::vec3(1.0f)) * t.local_scale;
  return &link;
}

Pose PoseCache::pose_of(const Entity& object) {
  const Transform& own = object.transform();
  if (!object.parent()) return Pose{own.local_position, own.local_rotation, own.local_scale};
  const Link* link = link_of(object, 0);
  // A chain deeper than pose_of walks is composed as pose_of composes it.
  if (!link) return physics_detail::pose_of(object);
  return Pose{glm::vec3(link->matrix[3]), link->rotation, link->scale};
}

class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Proxy* a = proxy_of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = proxy_of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    return world_.pair_allowed(*a, *b);
  }

 private:
  const PhysicsWorld& world_;
};

PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get())),
      filter_(std::make_unique<PairFilter>(*this)) {
  layer_masks_.fill(kAllLayers);
  gCalculateCombinedFrictionCallback = &combined_friction;
  gCalculateCombinedRestitutionCallback = &combined_restitution;
  world_->setGravity(btVector3(0, btScalar(-9.81), 0));
  // Static colliders only get new bounds when they move (see place()), not every step.
  world_->setForceUpdateAllAabbs(false);
  // Without split impulses the position correction adds energy, and bounces come out too high.
  world_->getSolverInfo().m_splitImpulse = 1;
  world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first; whatever is left is unhooked so that none points here.
  joints_.clear(*world_);
  while (!proxies_.empty()) {
    Proxy& p = *proxies_.back();
    if (p.collider) p.collider->proxy_ = nullptr;
    for (BodyChild& c : p.children) c.collider->proxy_ = nullptr;
    if (p.kind == ProxyKind::Body && p.body) p.body->proxy_ = nullptr;
    erase(p);
  }
}

glm::vec3 PhysicsWorld::gravity() const { return to_glm(world_->getGravity()); }

void PhysicsWorld::set_gravity(const glm::vec3& gravity) {
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    log::error("physics: gravity ({}, {}, {}) is not finite; kept the old one", gravity.x, gravity.y, gravity.z);
    return;
  }
  world_->setGravity(to_bt(gravity));
  for (auto& p : proxies_)
    if (btRigidBody* rb = p->bt_body(); rb && p->dynamic) rb->activate(true);
}

void PhysicsWorld::set_layer_collision(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    log::error("physics: layer collision {} / {} ignored: layers are 0 to 31", a, b);
    return;
  }
  if (collide) {
    layer_masks_[a] |= layer_bit(b);
    layer_masks_[b] |= layer_bit(a);
  } else {
    layer_masks_[a] &= ~layer_bit(b);
    layer_masks_[b] &= ~layer_bit(a);
  }
  refresh_all_pairs();
}

bool PhysicsWorld::layers_collide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (layer_masks_[a] & layer_bit(b)) != 0;
}

LayerMask PhysicsWorld::collision_mask(int layer) const { return layer_masks_[clamp_layer(layer)]; }

bool PhysicsWorld::pair_allowed(const Proxy& a, const Proxy& b) const {
  if (a.object == b.object) return false;
  if (!(layer_masks_[a.layer] & layer_bit(b.layer))) return false;
  if (!a.moves && !b.moves) return false;
  // Solid pairs matter only with a dynamic body in them; controllers find solids by sweeping.
  if (!a.trigger && !b.trigger && !a.dynamic && !b.dynamic) return false;
  // A controller never meets the hit boxes and props carried below it.
  if (a.kind == ProxyKind::Controller && b.object->is_child_of(*a.object)) return false;
  if (b.kind == ProxyKind::Controller && a.object->is_child_of(*b.object)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Stepping

void PhysicsWorld::place(Proxy& p) {
  const btTransform t = proxy_transform(p);
  if (btRigidBody* rb = p.bt_body()) {
    rb->setWorldTransform(t);
    // A teleport of a dynamic body must not look like motion; a kinematic body's motion is
    // derived by Bullet from this change, so it keeps its previous interpolation pose.
    if (p.dynamic) {
      rb->setInterpolationWorldTransform(t);
      rb->activate(true);
    }
  } else {
    p.bt->setWorldTransform(t);
  }
  world_->updateSingleAabb(p.bt.get());
}

void PhysicsWorld::sync_transforms() {
  std::vector<Collider*> rebuild_colliders;
  std::vector<Body*> rebuild_bodies;
  // Placing a proxy never writes a transform, so the poses stay valid for the whole pass.
  poses_.begin_pass();
  for (auto& owned : proxies_) {
    Proxy& p = *owned;
    const Pose now = poses_.pose_of(*p.object);
    if (!usable_pose(now)) {
      // Kept where it was: a broken transform must not reach Bullet.
      if (!p.bad_pose_logged) log::error("physics: '{}' has a transform that is not usable; its collider stays put", p.object->name);
      p.bad_pose_logged = true;
      continue;
    }
    p.bad_pose_logged = false;
    const bool relayered = clamp_layer(p.object->layer) != p.layer;
    if (relayered || now.scale != p.pose.scale) {
      // Rare: a new layer needs new pairs and a new scale a new shape.
      if (p.kind == ProxyKind::Body) rebuild_bodies.push_back(p.body);
      else rebuild_colliders.push_back(p.collider);
      continue;
    }
    if (now == p.pose) continue;
    p.pose = now;
    place(p);
  }
  for (Body* body : rebuild_bodies) refresh_body(*body);
  for (Collider* c : rebuild_colliders) refresh_collider(*c);
}

void PhysicsWorld::sync_proxy(Proxy& p) {
  const Pose now = pose_of(*p.object);
  if (now.scale != p.pose.scale || clamp_layer(p.object->layer) != p.layer || now == p.pose || !usable_pose(now)) return;
  p.pose = now;
  place(p);
}

void PhysicsWorld::write_back() {
  std::vector<std::pair<int, Proxy*>> moving;
  for (auto& owned : proxies_) {
    Proxy& p = *owned;
    btRigidBody* rb = p.bt_body();
    if (!rb || !p.dynamic || !rb->isActive()) continue;
    int depth = 0;
    for (const Entity* o = p.object->parent(); o; o = o->parent()) ++depth;
    moving.emplace_back(depth, &p);
  }
  // Parents first: a child's world pose is written through its parent's.
  std::stable_sort(moving.begin(), moving.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& [depth, p] : moving) {
    const btTransform& t = p->bt_body()->getWorldTransform();
    Transform& transform = p->object->transform();
    transform.set_position(to_glm(t.getOrigin()));
    transform.set_rotation(to_glm(t.getRotation()));
    p->pose = pose_of(*p->object);
    // Bullet's bounds still cover the step's start; queries need the end.
    world_->updateSingleAabb(p->bt.get());
  }
}

void PhysicsWorld::step(float dt) {
  if (!(dt > 0.0f)) return;
  sync_transforms();
  for (auto& owned : proxies_)
    if (btRigidBody* rb = owned->bt_body()) owned->pre_step_velocity = rb->getLinearVelocity();
  joints_.before_step(*world_);
  world_->stepSimulation(dt, 0, dt);
  write_back();
  contacts_.after_step(*this, *dispatcher_);
}

int PhysicsWorld::collider_count() const {
  int n = 0;
  for (const auto& p : proxies_) n += p->kind == ProxyKind::Body ? static_cast<int>(p->children.size()) : 1;
  return n;
}

int PhysicsWorld::body_count() const { return body_count_; }

}  // namespace engine::physics_detail

namespace engine::physics_detail {

unsigned PhysicsWorld::move_controller(CapsuleMover& controller, const glm::vec3& displacement) {
  Proxy* p = controller.proxy_;
  if (!p) return kCollisionNone;  // disabled or inactive: a controller out of the world does not move
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
    log::error("physics: move of '{}' ignored: the displacement is not finite", p->object->name);
    return controller.flags_;
  }
  if (!usable_pose(pose_of(*p->object))) {
    log::error("physics: move of '{}' ignored: its transform is not usable", p->object->name);
    return controller.flags_;
  }
  const btVector3 before = controller_center(*p);
  const CharacterMotor motor(*this, *p, controller);
  CharacterMotor::Result r = motor.move(to_bt(displacement), controller.is_grounded());
  place_controller(*p, r.end);
  controller.flags_ = r.flags;
  controller.last_displacement_ = to_glm(r.end - before);
  controller.ground_normal_ = to_glm(r.ground_normal);
  for (ControllerTouch& t : r.touches) {
    const bool known = std::any_of(p->touches_current.begin(), p->touches_current.end(),
                                   [&](const ControllerTouch& k) { return k.other == t.other; });
    if (!known) p->touches_current.push_back(std::move(t));
  }
  p->moved_since_step = true;
  return r.flags;
}

}  // namespace engine::physics_detail
