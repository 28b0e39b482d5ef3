#pragma once
// A component: behaviour attached to a scene object, driven by the engine through its lifecycle.
//
// Lifecycle, as the engine calls it:
//  - on_create(): once, when the object is first active (for a loaded scene or a copied template, only
//    after every object of it has been created, so on_create() may find the others).
//  - on_enabled() / on_disabled(): each time the component becomes active and enabled, or stops being so.
//  - on_start(): once, before the first on_physics_step() or on_frame() of the component; for a loaded
//    scene, after the on_create() of every object in it.
//  - on_physics_step(): every physics step (none while the time scale is 0).
//  - on_frame(): every frame; after_frame(): every frame after all on_frame() calls and routines.
//  - on_trigger_enter/stay/exit, on_contact: after the physics step, only while both
//    objects still exist.
//  - on_focus_lost(): the application lost focus (or was sent to the background).
//  - on_destroyed(): once, at the end of the frame in which the component or its object was destroyed.
// No hook is called on a disabled component or an inactive object, except on_disabled/on_destroyed.
#include "engine/object.hpp"
#include "engine/routine.hpp"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class Entity;
class Transform;
class Collider;
struct Collision;

using RoutineId = std::uint64_t;
using MessageHandler = std::function<void(const std::any& argument)>;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  Entity& entity() const { return *entity_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_live() const;
  /// True once destruction has been asked for (the component still exists until the frame ends).
  bool is_destroying() const { return destroying_; }

  // Lifecycle hooks; see the header comment for when each runs.
  virtual void on_create() {}
  virtual void on_enabled() {}
  virtual void on_disabled() {}
  virtual void on_start() {}
  virtual void on_physics_step() {}
  virtual void on_frame() {}
  virtual void after_frame() {}
  virtual void on_trigger_enter(Collider& other) {}
  virtual void on_trigger_stay(Collider& other) {}
  virtual void on_trigger_exit(Collider& other) {}
  virtual void on_contact(const Collision& collision) {}
  virtual void on_focus_lost() {}
  virtual void on_destroyed() {}

  /// Starts a routine; it runs at once up to its first wait. Answers an id for `stop_routine`.
  RoutineId start_routine(Routine routine);
  /// Starts the routine registered under `name` (see `register_routine`); 0 when none is.
  RoutineId start_routine(std::string_view name);
  void stop_routine(RoutineId id);
  /// Stops every running routine that was started by this name.
  void stop_routine(std::string_view name);
  void stop_all_routines();
  bool is_routine_running(RoutineId id) const;

  /// Calls the handler registered for `message` on this component, if any. Answers whether one ran.
  bool receive_message(std::string_view message, const std::any& argument);
  bool handles_message(std::string_view message) const;

 protected:
  /// Makes `factory` startable by name ("started by name").
  void register_routine(std::string name, std::function<Routine()> factory);
  /// Makes this component answer the named message sent to its object.
  void on_message(std::string name, MessageHandler handler);

 private:
  friend class Engine;
  friend class Entity;

  Entity* entity_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabled_called_ = false;  // on_enabled ran and on_disabled has not yet
  bool destroying_ = false;
  std::vector<std::pair<std::string, std::function<Routine()>>> named_routines_;
  std::vector<std::pair<std::string, MessageHandler>> message_handlers_;
};

}  // namespace engine
