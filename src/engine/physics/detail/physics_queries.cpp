// The physics world's queries: rays, sphere overlaps and sweeps, and the controller's sweeps.
// Primitive shapes are tested in closed form (exact); triangle meshes go to Bullet's exact
// triangle ray test; Bullet's broadphase finds the candidates in every case.
#include "engine/entity.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace engine::physics_detail {
namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

const btCollisionObject* object_of(const btBroadphaseProxy* proxy) {
  return static_cast<const btCollisionObject*>(proxy->m_clientObject);
}

// Decides which broadphase entries a query looks at. The group was set from the object's layer
// when it was inserted, so layers are checked without reaching the proxy.
struct QueryFilter {
  LayerMask mask = kAllLayers;
  bool triggers = true;

  const Proxy* accept(const btBroadphaseProxy* proxy) const {
    if (!(static_cast<LayerMask>(proxy->m_collisionFilterGroup) & mask)) return nullptr;
    const btCollisionObject* object = object_of(proxy);
    if (!triggers && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return nullptr;
    return proxy_of(object);
  }
};

// Returns a unit normal in world space. Multiplying a vector by the basis from the left side
// applies the transpose, which takes it back to local axes; there it is divided by the scale and
// rotated out again. With scale (2,1,1) and no rotation, (0.707,0.707,0) becomes (0.354,0.707,0),
// then (0.447,0.894,0) after normalising. A zero normal falls back to straight up.
btVector3 mesh_normal_to_world(const Proxy& p, const btCollisionObject& object, btVector3 n, bool in_world) {
  const btMatrix3x3& basis = object.getWorldTransform().getBasis();
  if (!in_world) n = basis * n;
  // Bullet tests a scaled mesh unscaled and reports that normal; normals scale by the inverse.
  if (p.built.is_mesh() && p.built.mesh_scale != btVector3(1, 1, 1)) n = basis * ((n * basis) / p.built.mesh_scale);
  const btScalar len = n.length();
  return len > 0 ? n / len : btVector3(0, 1, 0);
}

// Does its real work inside needsCollision, which Bullet calls for each candidate before its own
// narrow test. Primitives are tested there in closed form and refused, so Bullet goes on to test
// only meshes. Since that hook is const, the results are mutable.
class ExactRayCallback final : public btCollisionWorld::RayResultCallback {
 public:
  ExactRayCallback(const btVector3& from, const btVector3& dir, btScalar length, QueryFilter filter, bool all)
      : from_(from), dir_(dir), length_(length), filter_(filter), all_(all) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Proxy* p = filter_.accept(proxy);
    if (!p) return false;
    const btCollisionObject* object = object_of(proxy);
    if (p->kind == ProxyKind::Body) {
      const btTransform& t = object->getWorldTransform();
      // Each child is tested on its own, so a hit names the collider that was struck and not just
      // the body.
      for (const BodyChild& child : p->children) test(child.collider, child.built.exact, t * child.built.offset);
      return false;
    }
    if (p->built.is_mesh()) return true;  // Bullet's triangle test runs next and reports to addSingleResult
    test(p->collider, p->built.exact, object->getWorldTransform());
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const Proxy* p = proxy_of(r.m_collisionObject);
    if (!p) return m_closestHitFraction;
    const btVector3 n = mesh_normal_to_world(*p, *r.m_collisionObject, r.m_hitNormalLocal, normal_in_world);
    const int triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    record(p->collider, r.m_hitFraction * length_, n, triangle);
    // Limits the rest of this mesh to nearer triangles; other colliders are not affected in all-mode.
    return r.m_hitFraction;
  }

  std::optional<RayHit> closest() const { return best_; }
  std::vector<RayHit> all() const { return hits_; }

 private:
  void test(Collider* c, const ExactShape& shape, const btTransform& t) const {
    // In nearest mode a shape only has to beat the best hit so far; in all mode each is tested
    // over the full length.
    const btScalar limit = (all_ || !best_) ? length_ : btScalar(best_->distance);
    btScalar distance;
    btVector3 normal;
    if (shape.ray(t, from_, dir_, limit, distance, normal)) record(c, distance, normal, -1);
  }

  void record(Collider* c, btScalar distance, const btVector3& normal, int triangle) const {
    RayHit hit;
    hit.collider = c;
    hit.object = &c->entity();
    hit.point = to_glm(from_ + dir_ * distance);
    hit.normal = to_glm(normal);
    hit.distance = static_cast<float>(distance);
    hit.triangle_index = triangle;
    if (all_) {
      // Keeps one hit per collider, the nearest, with index_ giving its place in hits_. A mesh may
      // report several triangles: distances 5 and then 3 leave a single entry at 3.
      auto [it, inserted] = index_.try_emplace(c, hits_.size());
      if (inserted) hits_.push_back(hit);
      else if (hit.distance < hits_[it->second].distance) hits_[it->second] = hit;
      return;
    }
    // On a tie the first hit stays. The fraction set below is relative to the clipped length, so a
    // hit at 2.5 on a ray of 10 gives 0.25 and later candidates beyond that can be skipped.
    if (best_ && best_->distance <= hit.distance) return;
    best_ = hit;
    // Bullet skips meshes and stops early with this (the callback is ours, so the cast is safe).
    const_cast<ExactRayCallback*>(this)->m_closestHitFraction = distance / length_;
  }

  btVector3 from_, dir_;
  btScalar length_;
  QueryFilter filter_;
  bool all_;
  mutable std::optional<RayHit> best_;
  mutable std::vector<RayHit> hits_;
  mutable std::unordered_map<const Collider*, std::size_t> index_;
};

// Answers only whether two objects meet. Bullet can report points that are still a little apart,
// with a positive distance, so the sign is checked.
struct AnyContact final : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*,
                           int, int) override {
    if (cp.getDistance() <= 0) touching = true;
    return 0;
  }
};

// Receives the broadphase entries whose bounds meet the sphere's box and keeps those that pass an
// exact test. The probe is never added to the world; it only serves mesh tests. Returning true
// keeps the search going, also after a hit.
class SphereOverlapCallback final : public btBroadphaseAabbCallback {
 public:
  SphereOverlapCallback(btCollisionWorld& world, const btVector3& center, btScalar radius, QueryFilter filter)
      : world_(world), center_(center), radius_(radius), filter_(filter), shape_(radius) {
    probe_.setCollisionShape(&shape_);
    probe_.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const Proxy* p = filter_.accept(proxy);
    if (!p) return true;
    const btCollisionObject* object = object_of(proxy);
    if (p->kind == ProxyKind::Body) {
      const btTransform& t = object->getWorldTransform();
      for (const BodyChild& child : p->children)
        if (child.built.exact.overlaps_sphere(t * child.built.offset, center_, radius_)) found.push_back(child.collider);
      return true;
    }
    // ExactShape has no mesh kind, so the probe sphere is run through Bullet's pair test instead.
    if (p->built.is_mesh()) {
      AnyContact contact;
      world_.contactPairTest(&probe_, const_cast<btCollisionObject*>(object), contact);
      if (contact.touching) found.push_back(p->collider);
      return true;
    }
    if (p->built.exact.overlaps_sphere(object->getWorldTransform(), center_, radius_)) found.push_back(p->collider);
    return true;
  }

  std::vector<Collider*> found;

 private:
  btCollisionWorld& world_;
  btVector3 center_;
  btScalar radius_;
  QueryFilter filter_;
  btSphereShape shape_;
  btCollisionObject probe_;
};

/// Closest hit of a swept convex shape, mapped back to the struck collider.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
 public:
  using Accept = std::function<bool(const Proxy&, const btCollisionObject&)>;
  // The two points must differ, or the direction cannot be normalised; both callers rule that out
  // beforehand.
  SweepCallback(const btVector3& from, const btVector3& to, QueryFilter filter, Accept accept)
      : dir_((to - from).normalized()), filter_(filter), accept_(std::move(accept)) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Proxy* p = filter_.accept(proxy);
    // An empty accept function lets everything through here, whereas DeepestContact calls its own
    // without a check and must be given one.
    return p && (!accept_ || accept_(*p, *object_of(proxy)));
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    const Proxy* p = proxy_of(r.m_hitCollisionObject);
    // Each rejected hit returns the unchanged fraction, so the sweep can still find surfaces
    // farther along.
    if (!p) return m_closestHitFraction;
    btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A normal this short has no usable direction and normalising it would produce garbage.
    if (n.length2() < btScalar(1e-12)) return m_closestHitFraction;
    n.normalize();
    // A surface the shape is leaving (or sliding along) does not stop it.
    if (n.dot(dir_) > btScalar(-1e-4)) return m_closestHitFraction;
    // For a compound this index is the child and for a mesh it is the triangle. collider_at gets
    // it in both cases, but only a mesh passes it on as a triangle number.
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    hit.fraction = r.m_hitFraction;
    hit.point = r.m_hitPointLocal;
    hit.normal = n;
    hit.collider = p->collider_at(part);
    triangle = p->built.is_mesh() ? part : -1;
    // Narrows the sweep so that later results have to be nearer than this one.
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }

  SweepHit hit;
  int triangle = -1;

 private:
  btVector3 dir_;
  QueryFilter filter_;
  Accept accept_;
};

/// The deepest overlap of a probe shape with what it collides with.
class DeepestContact final : public btCollisionWorld::ContactResultCallback {
 public:
  DeepestContact(const btCollisionObject& probe, QueryFilter filter, SweepCallback::Accept accept)
      : probe_(probe), filter_(filter), accept_(std::move(accept)) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Proxy* p = filter_.accept(proxy);
    return p && accept_(*p, *object_of(proxy));
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Overlap is a negative distance and depth starts at 0, so separated points never count: after
    // -0.01, a contact at -0.02 takes over.
    if (cp.getDistance() >= depth) return 0;
    depth = cp.getDistance();
    // Bullet's normal points from the second object toward the first.
    normal = w0->getCollisionObject() == &probe_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    return 0;
  }

  btScalar depth = 0;
  btVector3 normal{0, 1, 0};

 private:
  const btCollisionObject& probe_;
  QueryFilter filter_;
  SweepCallback::Accept accept_;
};

}  // namespace

// Cuts a ray to the part that can reach anything, so that a huge or infinite max_distance still
// gives Bullet a finite segment. It is a slab test against the broadphase bounds grown by one
// unit. From x = -10 along +x with bounds of -5 to 5, the slab is -6 to 6, entry is at 4 and exit
// at 16, so a maximum of 100 becomes 16. The start is not moved, and 0 means a miss.
btScalar PhysicsWorld::clip_ray(const btVector3& from, const btVector3& dir, btScalar max_distance) const {
  btVector3 lo, hi;
  broadphase_->getBroadphaseAabb(lo, hi);
  lo -= btVector3(1, 1, 1);
  hi += btVector3(1, 1, 1);
  btScalar t_enter = 0, t_exit = BT_LARGE_FLOAT;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of planes: the ray is between them all along or not at all, and
    // dividing by such a small component is avoided.
    if (std::abs(dir[i]) < btScalar(1e-12)) {
      if (from[i] < lo[i] || from[i] > hi[i]) return 0;
      continue;
    }
    btScalar t1 = (lo[i] - from[i]) / dir[i], t2 = (hi[i] - from[i]) / dir[i];
    // With a negative direction the far plane comes first, so the two are put in order.
    if (t1 > t2) std::swap(t1, t2);
    t_enter = std::max(t_enter, t1);
    t_exit = std::min(t_exit, t2);
    if (t_enter > t_exit) return 0;
  }
  return std::min(max_distance, t_exit);
}

// Returns the nearest hit. The direction may have any length, as it is normalised first and
// distances are in world units. The limits are written as negated comparisons so that NaN fails
// them too.
std::optional<RayHit> PhysicsWorld::cast_ray(const glm::vec3& origin, const glm::vec3& direction,
                                                float max_distance, LayerMask mask, bool triggers) const {
  if (proxies_.empty() || !finite(origin) || !finite(direction) || !(max_distance > 0.0f)) return std::nullopt;
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return std::nullopt;
  const btVector3 from = to_bt(origin), dir = to_bt(direction / len);
  const btScalar length = clip_ray(from, dir, max_distance);
  if (!(length > 0)) return std::nullopt;
  ExactRayCallback callback(from, dir, length, QueryFilter{mask, triggers}, false);
  // Bullet only walks the candidates here; the callback gathers the hits as they come.
  world_->rayTest(from, from + dir * length, callback);
  return callback.closest();
}

std::vector<RayHit> PhysicsWorld::cast_ray_all(const glm::vec3& origin, const glm::vec3& direction,
                                                  float max_distance, LayerMask mask, bool triggers) const {
  if (proxies_.empty() || !finite(origin) || !finite(direction) || !(max_distance > 0.0f)) return {};
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return {};
  const btVector3 from = to_bt(origin), dir = to_bt(direction / len);
  const btScalar length = clip_ray(from, dir, max_distance);
  if (!(length > 0)) return {};
  ExactRayCallback callback(from, dir, length, QueryFilter{mask, triggers}, true);
  world_->rayTest(from, from + dir * length, callback);
  std::vector<RayHit> hits = callback.all();
  // Hits arrive in broadphase order, so they need sorting; equal distances keep the order in which
  // they were found.
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  return hits;
}

// Zero is a valid radius and tests a point; a negative or non-finite one finds nothing.
std::vector<Collider*> PhysicsWorld::overlap_sphere(const glm::vec3& center, float radius, LayerMask mask,
                                                    bool triggers) const {
  if (proxies_.empty() || !finite(center) || !std::isfinite(radius) || radius < 0.0f) return {};
  const btVector3 c = to_bt(center);
  const btVector3 extent(radius, radius, radius);
  SphereOverlapCallback callback(*world_, c, radius, QueryFilter{mask, triggers});
  broadphase_->aabbTest(c - extent, c + extent, callback);
  // The list is a member of the callback, not a local variable, so without the move it would be
  // copied.
  return std::move(callback.found);
}

std::optional<RayHit> PhysicsWorld::cast_sphere(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                    float max_distance, LayerMask mask, bool triggers) const {
  if (proxies_.empty() || !finite(origin) || !finite(direction) || !(max_distance > 0.0f) || !std::isfinite(radius) ||
      !(radius > 0.0f))
    return std::nullopt;
  const float len = glm::length(direction);
  if (!(len > 1e-12f)) return std::nullopt;
  const btVector3 from = to_bt(origin), dir = to_bt(direction / len);
  const btScalar length = clip_ray(from, dir, max_distance + radius);
  if (!(length > 0)) return std::nullopt;
  const btVector3 to = from + dir * std::min(length, btScalar(max_distance));
  // What the sphere already overlaps where it starts is not something it runs into.
  auto not_overlapping_at_start = [&](const Proxy& p, const btCollisionObject& object) {
    // A body is swept as one object, so a single child overlapping the start leaves out the whole
    // body, including its other children.
    if (p.kind == ProxyKind::Body) {
      for (const BodyChild& child : p.children)
        if (child.built.exact.overlaps_sphere(object.getWorldTransform() * child.built.offset, from, radius)) return false;
      return true;
    }
    // Meshes are let through even when they overlap the start, since there is no closed-form test
    // for them; the callback still ignores surfaces the sphere is moving away from.
    return p.built.is_mesh() || !p.built.exact.overlaps_sphere(object.getWorldTransform(), from, radius);
  };
  SweepCallback callback(from, to, QueryFilter{mask, triggers}, not_overlapping_at_start);
  btSphereShape shape(radius);
  world_->convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), from),
                          btTransform(btQuaternion::getIdentity(), to), callback);
  if (!callback.hasHit() || !callback.hit.collider) return std::nullopt;
  RayHit hit;
  hit.collider = callback.hit.collider;
  hit.object = &hit.collider->entity();
  hit.point = to_glm(callback.hit.point);
  hit.normal = to_glm(callback.hit.normal);
  // This is how far the centre travels before contact, not the distance to the contact point: a
  // fraction of 0.25 over a sweep of 8 gives 2.
  hit.distance = static_cast<float>(callback.hit.fraction * (to - from).length());
  hit.triangle_index = callback.triangle;
  return hit;
}

// ---------------------------------------------------------------------------------------------
// Controller sweeps

namespace {

// What a controller's capsule collides with: solid colliders on layers its layer touches, apart
// from itself and the objects carried below it.
SweepCallback::Accept controller_accepts(const Proxy& controller) {
  // Only identity and parentage are judged here. Layers and triggers are handled by the
  // QueryFilter that the controller functions pass alongside.
  const Entity* self = controller.object;
  return [self](const Proxy& p, const btCollisionObject&) {
    return p.object != self && !p.object->is_child_of(*self);
  };
}

}  // namespace

// Reads the object's pose as it is now instead of the one stored in the proxy, so a move made
// since the last sync is included.
btVector3 PhysicsWorld::controller_center(const Proxy& controller) const {
  const Pose pose = pose_of(*controller.object);
  return to_bt(pose.position + pose.rotation * to_glm(controller.built.offset.getOrigin()));
}

std::optional<SweepHit> PhysicsWorld::sweep_controller(const Proxy& controller, const btVector3& from,
                                                       const btVector3& to) const {
  // Below about 1e-7 units there is no reliable direction for the callback to work with.
  if ((to - from).length2() < btScalar(1e-14)) return std::nullopt;
  SweepCallback callback(from, to, QueryFilter{collision_mask(controller.layer), false}, controller_accepts(controller));
  // The capsule is swept without rotation, matching the upright pose that proxy_transform gives a
  // controller.
  world_->convexSweepTest(static_cast<const btConvexShape*>(controller.built.shape.get()),
                          btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                          callback);
  if (!callback.hasHit() || !callback.hit.collider) return std::nullopt;
  return callback.hit;
}

// Returns a centre pushed out of what the capsule overlaps and moves nothing itself. Each pass
// resolves only the deepest contact, because leaving one wall can press the capsule into another,
// as in a corner. After four passes it gives up, so some overlap may remain.
btVector3 PhysicsWorld::depenetrate_controller(const Proxy& controller, const btVector3& center) const {
  constexpr int kPasses = 4;
  constexpr btScalar kTolerance = btScalar(1e-4);
  btCollisionObject probe;
  probe.setCollisionShape(controller.built.shape.get());
  btVector3 c = center;
  for (int pass = 0; pass < kPasses; ++pass) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
    DeepestContact contact(probe, QueryFilter{collision_mask(controller.layer), false}, controller_accepts(controller));
    world_->contactTest(&probe, contact);
    if (contact.depth >= -kTolerance) break;
    // Moves slightly past the surface: a depth of -0.05 shifts the centre by 0.0501. The next pass
    // then finds that contact within tolerance and can stop.
    c += contact.normal * (-contact.depth + kTolerance);
  }
  return c;
}

// The inverse of controller_center: the turned offset is subtracted to get the object's position.
// With an offset of (0,0.9,0) and no rotation, a centre at height 2.9 puts the object at 2.0.
void PhysicsWorld::place_controller(Proxy& controller, const btVector3& center) {
  Entity& object = *controller.object;
  const Pose pose = pose_of(object);
  const glm::vec3 offset = pose.rotation * to_glm(controller.built.offset.getOrigin());
  object.transform().set_position(to_glm(center) - offset);
  // The scale stays as built, so that a changed scale is still seen (and rebuilt) by the next sync.
  const glm::vec3 built_scale = controller.pose.scale;
  controller.pose = pose_of(object);
  controller.pose.scale = built_scale;
  controller.bt->setWorldTransform(proxy_transform(controller));
  // Refreshes the broadphase bounds at once, so queries made before the next step find the
  // controller in its new place.
  world_->updateSingleAabb(controller.bt.get());
}

}  // namespace engine::physics_detail
