#pragma once
// A component: behaviour attached to a scene object, driven by the engine through its lifecycle.
//
// Lifecycle, as the engine calls it:
//  - awake(): once, when the object is first active (for a loaded scene or a copied template, only
//    after every object of it has been created, so awake() may find the others).
//  - on_enable() / on_disable(): each time the component becomes active and enabled, or stops being so.
//  - start(): once, before the first fixed_update() or update() of the component; for a loaded
//    scene, after the awake() of every object in it.
//  - fixed_update(): every physics step (none while the time scale is 0).
//  - update(): every frame; late_update(): every frame after all update() calls and routines.
//  - on_trigger_enter/stay/exit, on_collision_enter: after the physics step, only while both
//    objects still exist.
//  - on_focus_lost(): the application lost focus (or was sent to the background).
//  - on_destroy(): once, at the end of the frame in which the component or its object was destroyed.
// No hook is called on a disabled component or an inactive object, except on_disable/on_destroy.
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
class GameObject;
class Transform;
class Collider;
struct Collision;

using RoutineId = std::uint64_t;
using MessageHandler = std::function<void(const std::any& argument)>;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& game_object() const { return *game_object_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  bool is_active_and_enabled() const;
  /// True once destruction has been asked for (the component still exists until the frame ends).
  bool is_destroying() const { return destroying_; }

  // Lifecycle hooks; see the header comment for when each runs.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void start() {}
  virtual void fixed_update() {}
  virtual void update() {}
  virtual void late_update() {}
  virtual void on_trigger_enter(Collider& other) {}
  virtual void on_trigger_stay(Collider& other) {}
  virtual void on_trigger_exit(Collider& other) {}
  virtual void on_collision_enter(const Collision& collision) {}
  virtual void on_focus_lost() {}
  virtual void on_destroy() {}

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
  friend class GameObject;

  GameObject* game_object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enable_called_ = false;  // on_enable ran and on_disable has not yet
  bool destroying_ = false;
  std::vector<std::pair<std::string, std::function<Routine()>>> named_routines_;
  std::vector<std::pair<std::string, MessageHandler>> message_handlers_;
};

}  // namespace engine
