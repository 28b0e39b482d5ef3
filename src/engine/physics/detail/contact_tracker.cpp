/*
 * Compares the contacts of the step just finished with the pairs remembered from the step before,
 * and turns the differences into component hooks. Manifold contacts and controller touches are
 * first merged into one entry per collider pair, then sorted into trigger pairs and solid pairs,
 * and the resulting events are delivered last. Hooks may destroy or disable colliders, so events
 * hold weak references and the pair maps are updated before the first hook runs. A collider
 * leaving the world is handled at once, outside this cycle.
 */
#include "engine/physics/detail/contact_tracker.hpp"

#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/detail/bullet_math.hpp"
#include "engine/physics/detail/physics_world.hpp"
#include "engine/physics/detail/proxy.hpp"
#include "engine/physics/body.hpp"

#include <algorithm>

namespace engine::physics_detail {
namespace {

// A solid pair stays "touching" until its surfaces are this far apart, so that a resting body
// whose contact jitters around zero does not report a new collision every step.
constexpr float kSeparationSlop = 0.01f;

// Calls `hook` on every enabled component of `object`; a snapshot, since hooks may add components.
template <typename Hook>
void for_each_enabled_component(Entity& object, Hook&& hook) {
  // Weak references let a component destroyed by an earlier hook be skipped, and is_live is tested
  // only when its turn comes.
  std::vector<WeakRef<Component>> snapshot;
  snapshot.reserve(object.components().size());
  for (const auto& c : object.components()) snapshot.emplace_back(c.get());
  for (auto& ref : snapshot)
    if (Component* c = ref.get(); c && c->is_live()) hook(*c);
}

bool usable(const Collider* c) { return c && !c->is_destroying() && !c->entity().is_destroying(); }

// A body reports the velocity saved before the step, because the solver may already have changed
// the current one when contacts are read. Null proxies and the remaining kinds count as standing
// still.
glm::vec3 velocity_of(const Proxy* p) {
  if (!p) return glm::vec3(0.0f);
  if (p->kind == ProxyKind::Body) return to_glm(p->pre_step_velocity);
  if (p->kind == ProxyKind::Follower && p->body) return p->body->velocity();
  return glm::vec3(0.0f);
}

}  // namespace

// Finds or creates the pair's entry, with the lower id as `a` so that both orders share one key:
// ids 7 and 3 give key {3, 7} and `swapped` true, which tells the caller to flip its normal. The
// returned reference lasts only until the next call, since a new entry may reallocate gathered_.
ContactTracker::Gathered& ContactTracker::gathered_for(Collider* a, Collider* b, const Proxy* pa, const Proxy* pb,
                                                       bool& swapped) {
  swapped = a->id() > b->id();
  if (swapped) {
    std::swap(a, b);
    std::swap(pa, pb);
  }
  const PairKey key{a->id(), b->id()};
  // The index offered is the slot that push_back fills below; for a known pair try_emplace keeps
  // the old index.
  auto [it, inserted] = gathered_index_.try_emplace(key, gathered_.size());
  if (inserted) {
    Gathered g;
    g.a = a;
    g.b = b;
    g.pa = pa;
    g.pb = pb;
    // Starts huge so that the first contact's separation replaces it.
    g.min_separation = 1e30f;
    gathered_.push_back(std::move(g));
  }
  return gathered_[it->second];
}

void ContactTracker::gather_manifolds(btDispatcher& dispatcher) {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    const Proxy* p0 = proxy_of(m->getBody0());
    const Proxy* p1 = proxy_of(m->getBody1());
    if (!p0 || !p1) continue;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      Collider* c0 = p0->collider_at(pt.m_index0);
      Collider* c1 = p1->collider_at(pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool swapped = false;
      Gathered& g = gathered_for(c0, c1, p0, p1, swapped);
      ContactPoint cp;
      cp.point = to_glm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * btScalar(0.5));
      // Bullet's normal points from body 1 toward body 0.
      cp.normal = to_glm(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      // Bullet also keeps points whose surfaces are still apart, so this can be positive;
      // after_step decides from the smallest gap whether the pair touches.
      cp.separation = pt.getDistance();
      g.min_separation = std::min(g.min_separation, cp.separation);
      g.points.push_back(cp);
    }
  }
}

void ContactTracker::gather_controllers(const PhysicsWorld& world) {
  for (const auto& owned : world.proxies()) {
    Proxy& p = *owned;
    if (p.kind != ProxyKind::Controller) continue;
    // Touches last as long as the moves that made them: a step without moves keeps the last ones.
    if (p.moved_since_step) {
      // After the swap touches_previous holds the newest touches, which the loop below reads, and
      // touches_current is emptied for the moves to come.
      p.touches_previous.swap(p.touches_current);
      p.touches_current.clear();
      p.moved_since_step = false;
    }
    for (const ControllerTouch& t : p.touches_previous) {
      Collider* other = t.other.get();
      if (!usable(other) || !other->in_world() || other->is_trigger()) continue;
      bool swapped = false;
      Gathered& g = gathered_for(p.collider, other, &p, nullptr, swapped);
      g.from_controller = true;
      // A controller touch carries no measured gap, so it counts as 0, which passes the touching
      // test in after_step.
      g.min_separation = std::min(g.min_separation, 0.0f);
      ContactPoint cp;
      cp.point = t.point;
      cp.normal = swapped ? -t.normal : t.normal;
      g.points.push_back(cp);
    }
  }
}

ContactTracker::Event ContactTracker::make_collision_event(const Gathered& g) const {
  Event e{EventKind::CollisionEnter, WeakRef<Collider>(g.a), WeakRef<Collider>(g.b), {}, {}};
  std::vector<ContactPoint> points = g.points;
  // Deepest first: separations 0, -0.02 and -0.01 put -0.02 in front, and that point becomes the
  // collision's main point and normal. Equal depths keep the order in which they were gathered.
  std::stable_sort(points.begin(), points.end(),
                   [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
  const glm::vec3 va = velocity_of(g.pa), vb = velocity_of(g.pb);
  // Gathered normals point toward `a`, so only b's copy is flipped. Velocities are the other
  // side's minus the receiver's: with a at 2 and b at -1 along an axis, a hears -3 and b hears 3.
  auto fill = [&](Collision& c, Collider* other, bool flip, const glm::vec3& relative) {
    c.collider = other;
    c.entity = &other->entity();
    c.body = other->attached_body();
    c.relative_velocity = relative;
    c.contacts = points;
    if (flip)
      for (ContactPoint& cp : c.contacts) cp.normal = -cp.normal;
    if (!c.contacts.empty()) {
      c.point = c.contacts.front().point;
      c.normal = c.contacts.front().normal;
    }
  };
  fill(e.for_a, g.b, false, vb - va);
  fill(e.for_b, g.a, true, va - vb);
  return e;
}

void ContactTracker::after_step(const PhysicsWorld& world, btDispatcher& dispatcher) {
  // Entries hold raw pointers, so they are rebuilt each step and turned into weak references
  // before any hook can run.
  gathered_.clear();
  gathered_index_.clear();
  gather_manifolds(dispatcher);
  gather_controllers(world);

  std::map<PairKey, PairState> triggers;
  std::map<PairKey, PairState> touching;
  std::vector<Event> enters, stays, exits, collisions;
  for (const Gathered& g : gathered_) {
    if (!usable(g.a) || !usable(g.b)) continue;
    const PairKey key{g.a->id(), g.b->id()};
    if (g.a->is_trigger() || g.b->is_trigger()) {
      if (g.min_separation > 0.0f) continue;
      const auto old = triggers_.find(key);
      // Carries `entered` over from the last step. A pair whose enter was never sent keeps false
      // and is offered an enter again instead of a stay.
      triggers.emplace(key, PairState{g.a, g.b, old != triggers_.end() && old->second.entered});
      continue;
    }
    // Solid pairs count only if one side is dynamic or a controller touched the other.
    const bool dynamic = (g.pa && g.pa->dynamic) || (g.pb && g.pb->dynamic);
    if (!dynamic && !g.from_controller) continue;
    const bool was = touching_.count(key) != 0;
    // A new pair needs a gap of 0 or less, while a touching one is kept up to 0.01. A gap of 0.006
    // therefore continues a contact but does not start one.
    if (g.min_separation > (was ? kSeparationSlop : 0.0f)) continue;
    touching.emplace(key, PairState{g.a, g.b, true});
    if (!was) collisions.push_back(make_collision_event(g));
  }

  // Map order (by collider ids) keeps delivery deterministic whatever order Bullet found pairs in.
  for (const auto& [key, state] : triggers_)
    if (!triggers.count(key) && state.entered)
      exits.push_back(Event{EventKind::TriggerExit, state.a, state.b, {}, {}});
  for (const auto& [key, state] : triggers) {
    const EventKind kind = state.entered ? EventKind::TriggerStay : EventKind::TriggerEnter;
    (kind == EventKind::TriggerEnter ? enters : stays).push_back(Event{kind, state.a, state.b, {}, {}});
  }
  std::sort(collisions.begin(), collisions.end(), [](const Event& x, const Event& y) {
    return std::pair(x.a.id(), x.b.id()) < std::pair(y.a.id(), y.b.id());
  });
  // Must come before delivery: deliver and on_collider_removed both consult triggers_, and hooks
  // can reach the latter. Pairs that are exiting have already left the map, so removing one of
  // their colliders in a hook does not send a second exit.
  triggers_.swap(triggers);
  touching_.swap(touching);

  for (const Event& e : exits) deliver(e);
  for (const Event& e : enters) deliver(e);
  for (const Event& e : stays) deliver(e);
  for (const Event& e : collisions) deliver(e);
}

void ContactTracker::deliver(const Event& e) {
  // Checked again before every call: a hook may have destroyed or disabled either side. An exit
  // only needs the other side to still exist; everything else needs both sides in play.
  const bool exit = e.kind == EventKind::TriggerExit;
  const PairKey key{e.a.id(), e.b.id()};
  // A hook may take a collider out (its exit then goes at once): later enters and stays of that
  // pair are dropped so that nothing arrives after its exit.
  auto current = [&] {
    switch (e.kind) {
      case EventKind::TriggerEnter:
      case EventKind::TriggerStay: return triggers_.count(key) != 0;
      // The caller has tested both sides with usable before asking, so neither get() is null here.
      case EventKind::CollisionEnter: return e.a.get()->in_world() && e.b.get()->in_world();
      case EventKind::TriggerExit: break;
    }
    return true;
  };
  if (e.kind == EventKind::TriggerEnter) {
    const auto it = triggers_.find(key);
    if (it == triggers_.end()) return;
    // Set before the hooks run, so that a collider removed in the middle of its own enter still
    // owes the other side an exit.
    it->second.entered = true;
  }
  auto send = [&](const WeakRef<Collider>& receiver_ref, const WeakRef<Collider>& other_ref,
                  const Collision& collision) {
    Collider* receiver = receiver_ref.get();
    if (!usable(receiver)) return;
    for_each_enabled_component(receiver->entity(), [&](Component& c) {
      Collider* other = other_ref.get();
      if (!usable(receiver_ref.get()) || !other || (!exit && (!usable(other) || !current()))) return;
      switch (e.kind) {
        case EventKind::TriggerEnter: c.on_trigger_enter(*other); break;
        case EventKind::TriggerStay: c.on_trigger_stay(*other); break;
        case EventKind::TriggerExit: c.on_trigger_exit(*other); break;
        case EventKind::CollisionEnter: c.on_contact(collision); break;
      }
    });
  };
  send(e.a, e.b, e.for_a);
  send(e.b, e.a, e.for_b);
}

// Forgets every pair with this collider, then tells the other side of each entered trigger pair.
// The leaving collider's own components get no exit from here. The maps are finished with before
// the first hook, since a hook may remove further colliders and re-enter this method.
void ContactTracker::on_collider_removed(Collider& collider) {
  const ObjectId id = collider.id();
  std::vector<WeakRef<Collider>> others;
  for (auto it = triggers_.begin(); it != triggers_.end();) {
    if (it->first.a == id || it->first.b == id) {
      if (it->second.entered) others.push_back(it->first.a == id ? it->second.b : it->second.a);
      it = triggers_.erase(it);
    } else {
      ++it;
    }
  }
  // Solid pairs end without an event; if the collider returns and touches again, that is reported
  // as a new collision.
  for (auto it = touching_.begin(); it != touching_.end();)
    it = (it->first.a == id || it->first.b == id) ? touching_.erase(it) : std::next(it);
  // The leaving collider is still a valid object here (it is being disabled or destroyed).
  for (auto& ref : others) {
    Collider* other = ref.get();
    if (!usable(other)) continue;
    for_each_enabled_component(other->entity(), [&](Component& c) {
      if (usable(ref.get())) c.on_trigger_exit(collider);
    });
  }
}

}  // namespace engine::physics_detail
