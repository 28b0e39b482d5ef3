#pragma once
// Turns the contacts Bullet found in a step into trigger enter/stay/exit and collision enter
// events, and delivers them once the step is over, checking before every call that both colliders
// still exist and that the receiving component is enabled.
#include "engine/object.hpp"
#include "engine/physics/collision.hpp"

#include <compare>
#include <map>
#include <vector>

class btDispatcher;

namespace engine {
class Collider;
class Component;
class Entity;
}  // namespace engine

namespace engine::physics_detail {

struct Proxy;
class PhysicsWorld;

class ContactTracker {
 public:
  /// Reads the step's contact manifolds and the controllers' touches, then delivers the events.
  void after_step(const PhysicsWorld& world, btDispatcher& dispatcher);
  /// A collider left the world: the other side of each trigger pair with it hears on_trigger_exit now.
  void on_collider_removed(Collider& collider);


 private:
  struct PairKey {
    ObjectId a = 0, b = 0;  // a < b
    auto operator<=>(const PairKey&) const = default;
  };
  struct PairState {
    WeakRef<Collider> a, b;
    bool entered = false;  // its enter has gone out, so an exit is owed
  };
  /// Contacts of one collider pair in this step, seen from `a` (normals point toward a).
  struct Gathered {
    Collider* a = nullptr;
    Collider* b = nullptr;
    const Proxy* pa = nullptr;
    const Proxy* pb = nullptr;
    float min_separation = 0.0f;
    bool from_controller = false;
    std::vector<ContactPoint> points;
  };
  enum class EventKind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    WeakRef<Collider> a, b;
    Collision for_a, for_b;
  };

  void gather_manifolds(btDispatcher& dispatcher);
  void gather_controllers(const PhysicsWorld& world);
  Gathered& gathered_for(Collider* a, Collider* b, const Proxy* pa, const Proxy* pb, bool& swapped);
  Event make_collision_event(const Gathered& g) const;
  void deliver(const Event& event);

  std::map<PairKey, PairState> triggers_;  // trigger pairs overlapping after the last step
  std::map<PairKey, PairState> touching_;  // solid pairs touching after the last step
  std::map<PairKey, std::size_t> gathered_index_;
  std::vector<Gathered> gathered_;
};

}  // namespace engine::physics_detail
