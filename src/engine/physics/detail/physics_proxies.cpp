// The physics world's proxies: the Bullet objects made for colliders and bodies, rebuilt when
// a body gains or loses a collider, and filed and unfiled as components come and go.
#include "engine/physics/detail/physics_world.hpp"

#include "engine/physics/detail/world_placement.hpp"

#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/character_motor.hpp"
#include "engine/physics/detail/shape_builder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::physics_detail {
namespace {

// Bullet scales velocity by (1 - damping)^dt each step, so 1 - e^-drag yields a decay of
// e^(-drag·dt). Drag 1 becomes about 0.632, leaving 0.368 of the speed after one second. The
// negated test also turns NaN into no damping.
btScalar damping_of(float drag) {
  if (!(drag > 0.0f)) return 0;
  return btScalar(1) - std::exp(-std::min(drag, 1e3f));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Proxies

btTransform PhysicsWorld::proxy_transform(const Proxy& p) const {
  // Game code may leave a rotation slightly off unit length; Bullet needs a pure rotation.
  const btTransform object_pose = to_bt(p.pose.position, glm::normalize(p.pose.rotation));
  switch (p.kind) {
    // A body's shape offsets sit on the children of its compound, so the object's pose is used as
    // it is.
    case ProxyKind::Body: return object_pose;
    case ProxyKind::Controller: {
      // Upright whatever the object's rotation; only the centre offset turns with it.
      const glm::vec3 center = p.pose.position + p.pose.rotation * to_glm(p.built.offset.getOrigin());
      return btTransform(btQuaternion::getIdentity(), to_bt(center));
    }
    case ProxyKind::Static:
    case ProxyKind::Follower: break;
  }
  return object_pose * p.built.offset;
}

Proxy* PhysicsWorld::insert(std::unique_ptr<Proxy> owned) {
  Proxy& p = *owned;
  // The slot number is stored in the proxy so that erase can find it without a search; whatever
  // moves an entry in proxies_ must update it.
  p.index = proxies_.size();
  p.bt->setUserPointer(&p);
  const int group = static_cast<int>(layer_bit(p.layer));
  if (btRigidBody* rb = p.bt_body()) {
    world_->addRigidBody(rb, group, -1);
    // This has to follow addRigidBody, which can give the body the world's gravity.
    if (!p.body->use_gravity()) rb->setGravity(btVector3(0, 0, 0));
    ++body_count_;
  } else {
    world_->addCollisionObject(p.bt.get(), group, -1);
    // Sleeping statics are skipped by Bullet's per-step bounds update and by static-static tests.
    if (p.kind == ProxyKind::Static) p.bt->forceActivationState(ISLAND_SLEEPING);
  }
  proxies_.push_back(std::move(owned));
  return &p;
}

void PhysicsWorld::erase(Proxy& p) {
  if (btRigidBody* rb = p.bt_body()) {
    // Joints on the leaving body go first: Bullet would keep pointing at it.
    joints_.on_body_leaving(*rb, *world_);
    world_->removeRigidBody(rb);
    --body_count_;
  } else {
    world_->removeCollisionObject(p.bt.get());
  }
  const std::size_t index = p.index;
  // The last proxy fills the gap, so its index must be rewritten: erasing slot 1 of 4 moves slot 3
  // into slot 1. The pop then destroys the erased proxy together with its Bullet object, so
  // callers must not touch p or pointers to it afterwards.
  if (index + 1 != proxies_.size()) {
    std::swap(proxies_[index], proxies_.back());
    proxies_[index]->index = index;
  }
  proxies_.pop_back();
}

void PhysicsWorld::refresh_all_pairs() {
  // Pairs are filtered when Bullet creates them, so a new filter needs every object re-inserted.
  for (auto& owned : proxies_) {
    Proxy& p = *owned;
    const int group = static_cast<int>(layer_bit(p.layer));
    if (btRigidBody* rb = p.bt_body()) {
      world_->removeRigidBody(rb);
      world_->addRigidBody(rb, group, -1);
      if (!p.body->use_gravity()) rb->setGravity(btVector3(0, 0, 0));
    } else {
      world_->removeCollisionObject(p.bt.get());
      world_->addCollisionObject(p.bt.get(), group, -1);
      if (p.kind == ProxyKind::Static) p.bt->forceActivationState(ISLAND_SLEEPING);
    }
  }
}

// Builds the proxy for a collider with a Bullet object of its own: static, follower or controller.
// Nothing is filed here; the caller passes the result to insert. Null means that no shape could be
// built, and it is logged only when the builder gave a reason.
std::unique_ptr<Proxy> PhysicsWorld::make_standalone(Collider& c, ProxyKind kind) {
  auto p = std::make_unique<Proxy>();
  p->kind = kind;
  p->object = &c.entity();
  p->collider = &c;
  p->body = kind == ProxyKind::Follower ? c.entity().find<Body>() : nullptr;
  p->pose = checked_pose(*p->object);
  p->layer = clamp_layer(p->object->layer);
  p->trigger = kind != ProxyKind::Controller && c.is_trigger();
  p->moves = kind != ProxyKind::Static;
  std::string error;
  p->built = build_shape(c.geometry(), p->pose.scale, error);
  if (!p->built.shape) {
    if (!error.empty()) log::error("physics: collider on '{}' left out of the world: {}", p->object->name, error);
    return nullptr;
  }
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(p->built.shape.get());
  int flags = object->getCollisionFlags();
  if (kind == ProxyKind::Static) {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  } else {
    // A plain collision object starts out flagged static, so that flag is cleared before it is
    // marked kinematic.
    flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  // Queries recognise triggers by this same flag when they are asked to leave them out.
  if (p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  if (kind != ProxyKind::Static) object->forceActivationState(DISABLE_DEACTIVATION);
  object->setFriction(c.friction());
  object->setRestitution(c.bounciness());
  p->bt = std::move(object);
  // proxy_transform reads the kind, pose and built offset, so this comes after all three are set.
  p->bt->setWorldTransform(proxy_transform(*p));
  return p;
}

// Builds one Bullet body from the given colliders, skipping those without a shape. The children
// list and the compound are filled in step, so a child's position in one is its index in the
// other; child_index_ relies on that.
std::unique_ptr<Proxy> PhysicsWorld::make_body(Body& body, const std::vector<Collider*>& colliders) {
  auto p = std::make_unique<Proxy>();
  p->kind = ProxyKind::Body;
  p->object = &body.entity();
  p->body = &body;
  p->pose = checked_pose(*p->object);
  p->layer = clamp_layer(p->object->layer);
  p->dynamic = !body.kinematic();
  p->moves = true;
  p->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
  btScalar smallest = BT_LARGE_FLOAT, friction = 0, restitution = 0;
  for (Collider* c : colliders) {
    std::string error;
    BuiltShape built = build_shape(c->geometry(), p->pose.scale, error);
    if (!built.shape) {
      if (!error.empty()) log::error("physics: collider on '{}' left out of the world: {}", p->object->name, error);
      continue;
    }
    p->compound->addChildShape(built.offset, built.shape.get());
    smallest = std::min(smallest, built.exact.smallest_extent());
    // Friction is averaged over the children that were built, while the highest bounciness wins:
    // frictions 0.2 and 0.6 with bounciness 0 and 0.5 give 0.4 and 0.5.
    friction += c->friction();
    restitution = std::max(restitution, btScalar(c->bounciness()));
    p->children.push_back(BodyChild{c, std::move(built)});
  }
  btCollisionShape* shape = p->compound.get();
  if (p->children.empty()) {
    // A body without colliders still falls; it just touches nothing.
    p->built.shape = std::make_unique<btEmptyShape>();
    shape = p->built.shape.get();
  } else {
    friction /= btScalar(p->children.size());
  }
  // Bullet treats zero mass as immovable, which a kinematic body needs.
  const btScalar mass = p->dynamic ? btScalar(body.mass()) : btScalar(0);
  btVector3 inertia(0, 0, 0);
  if (p->dynamic) {
    // A compound estimates inertia from its bounding box, so a lone child is asked directly for a
    // better value. With no children a small made-up inertia keeps the body able to turn: mass 2
    // gives 0.2 on each axis.
    if (p->children.size() == 1) p->children.front().built.shape->calculateLocalInertia(mass, inertia);
    else if (!p->children.empty()) p->compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (mass * btScalar(0.1));
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = to_bt(p->pose.position, glm::normalize(p->pose.rotation));
  info.m_friction = p->children.empty() ? btScalar(0.6) : friction;
  info.m_restitution = restitution;
  info.m_linearDamping = damping_of(body.drag());
  info.m_angularDamping = damping_of(body.angular_drag());
  auto rb = std::make_unique<btRigidBody>(info);
  if (!p->dynamic) {
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->forceActivationState(DISABLE_DEACTIVATION);
  }
  if (!body.use_gravity()) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (body.freeze_rotation()) rb->setAngularFactor(0);
  // With no shape built, smallest is still BT_LARGE_FLOAT and continuous detection stays off.
  // Otherwise a step longer than the smallest half extent triggers a sweep with a slightly smaller
  // sphere: 0.25 gives a threshold of 0.25 and a radius of 0.2.
  if (p->dynamic && body.continuous() && smallest < BT_LARGE_FLOAT) {
    rb->setCcdMotionThreshold(smallest);
    rb->setCcdSweptSphereRadius(smallest * btScalar(0.8));
  }
  if (p->dynamic) {
    // Restores the motion that rebuild_body or remove_body saved from the previous Bullet body, so
    // that a rebuild does not stop it.
    rb->setLinearVelocity(to_bt(body.velocity_));
    rb->setAngularVelocity(to_bt(body.angular_velocity_));
  }
  p->bt = std::move(rb);
  return p;
}

// Replaces the whole Bullet body, optionally with one collider more or less. The Body is taken by
// reference up front because bp is destroyed halfway through.
void PhysicsWorld::rebuild_body(Proxy& bp, Collider* adding, Collider* removing) {
  Body& body = *bp.body;
  // This flag tells how the old Bullet body was built, which can differ from what the component
  // says now. Only a dynamic one has simulated velocities worth saving.
  if (bp.dynamic) {
    body.velocity_ = to_glm(bp.bt_body()->getLinearVelocity());
    body.angular_velocity_ = to_glm(bp.bt_body()->getAngularVelocity());
  }
  std::vector<Collider*> colliders;
  for (const auto& component : body.entity().components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (!c || c == removing) continue;
    if (c->proxy_ == &bp || c == adding) colliders.push_back(c);
  }
  // Cleared before the rebuild, so that a collider whose shape now fails is left with no proxy
  // instead of a pointer to the destroyed one.
  for (Collider* c : colliders) {
    c->proxy_ = nullptr;
    c->child_index_ = -1;
  }
  erase(bp);
  Proxy* p = insert(make_body(body, colliders));
  body.proxy_ = p;
  for (std::size_t i = 0; i < p->children.size(); ++i) {
    p->children[i].collider->proxy_ = p;
    p->children[i].collider->child_index_ = static_cast<int>(i);
  }
}

void PhysicsWorld::add_collider(Collider& c) {
  if (c.proxy_) return;
  auto* controller = dynamic_cast<CapsuleMover*>(&c);
  Body* body = c.entity().find<Body>();
  Proxy* body_proxy = body ? body->proxy_ : nullptr;
  // Only solid, non-mesh colliders join the body's compound. A trigger or mesh on an entity with a
  // body gets its own object as a follower, and a controller stays separate even when there is a
  // body.
  if (!controller && body_proxy && !c.is_trigger() && c.geometry().kind != ColliderGeometry::Kind::Mesh) {
    rebuild_body(*body_proxy, &c, nullptr);
    return;
  }
  const ProxyKind kind = controller ? ProxyKind::Controller : body_proxy ? ProxyKind::Follower : ProxyKind::Static;
  auto p = make_standalone(c, kind);
  if (!p) return;
  c.proxy_ = insert(std::move(p));
  c.child_index_ = -1;
}

void PhysicsWorld::detach_collider(Collider& c) {
  Proxy* p = c.proxy_;
  if (!p) return;
  // rebuild_body leaves the removed collider out of its list and so does not reset it; the two
  // lines at the end do that in both cases.
  if (p->kind == ProxyKind::Body) rebuild_body(*p, nullptr, &c);
  else erase(*p);
  c.proxy_ = nullptr;
  c.child_index_ = -1;
}

void PhysicsWorld::remove_collider(Collider& c) {
  if (!c.proxy_) return;
  detach_collider(c);
  contacts_.on_collider_removed(c);
}

void PhysicsWorld::refresh_collider(Collider& c) {
  detach_collider(c);
  if (c.is_live()) add_collider(c);
  // Contacts are told only if the collider ended up outside the world, not when it was merely
  // rebuilt.
  if (!c.proxy_) contacts_.on_collider_removed(c);
}

// Takes over colliders that are already filed. Solid ones are detached and become children;
// triggers and meshes are filed again once proxy_ is set, because add_collider chooses the
// follower kind from it.
void PhysicsWorld::add_body(Body& body) {
  if (body.proxy_) return;
  std::vector<Collider*> children, followers;
  for (const auto& component : body.entity().components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (!c || !c->proxy_ || dynamic_cast<CapsuleMover*>(c)) continue;
    if (!c->is_trigger() && c->geometry().kind != ColliderGeometry::Kind::Mesh) children.push_back(c);
    else followers.push_back(c);
  }
  for (Collider* c : children) detach_collider(*c);
  Proxy* p = insert(make_body(body, children));
  body.proxy_ = p;
  for (std::size_t i = 0; i < p->children.size(); ++i) {
    p->children[i].collider->proxy_ = p;
    p->children[i].collider->child_index_ = static_cast<int>(i);
  }
  // A solid collider whose shape could not be built stays out, as it would without the body.
  for (Collider* c : children)
    if (!c->proxy_) contacts_.on_collider_removed(*c);
  for (Collider* c : followers) {
    detach_collider(*c);
    add_collider(*c);
    if (!c->proxy_) contacts_.on_collider_removed(*c);
  }
}

void PhysicsWorld::remove_body(Body& body) {
  Proxy* p = body.proxy_;
  if (!p) return;
  if (p->dynamic) {
    body.velocity_ = to_glm(p->bt_body()->getLinearVelocity());
    body.angular_velocity_ = to_glm(p->bt_body()->getAngularVelocity());
  }
  std::vector<Collider*> children;
  // Copied out first, since erasing the proxy destroys its children list.
  for (BodyChild& child : p->children) children.push_back(child.collider);
  erase(*p);
  // Must be cleared before the colliders are added again, or add_collider would try to rebuild the
  // erased body.
  body.proxy_ = nullptr;
  // The body's colliders stay in the world as plain colliders (unless they are going too).
  for (Collider* c : children) {
    c->proxy_ = nullptr;
    c->child_index_ = -1;
    if (c->is_live()) add_collider(*c);
    if (!c->proxy_) contacts_.on_collider_removed(*c);
  }
  // Followers were built to move with the body; filing them again without one makes them static.
  for (const auto& component : body.entity().components()) {
    auto* c = dynamic_cast<Collider*>(component.get());
    if (c && c->proxy_ && c->proxy_->kind == ProxyKind::Follower) refresh_collider(*c);
  }
}

void PhysicsWorld::refresh_body(Body& body) {
  // With nothing to add or remove, the same colliders are built again from the body's current
  // settings. A collider that failed earlier is not retried, as it does not point at this proxy.
  if (body.proxy_) rebuild_body(*body.proxy_, nullptr, nullptr);
}

}  // namespace engine::physics_detail
