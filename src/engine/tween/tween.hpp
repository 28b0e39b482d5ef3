#pragma once
// Tweens: values eased over time, mostly for interface motion (panels that unfold, fade, slide).
//
// Each tween starts from the target's value at the moment it begins (after its delay) and moves
// to the given end over `duration` seconds of game time, or of real time with
// `set_use_real_time`. A tween steps in the tween service's after_routines(): one made during a
// frame's on_frame() takes its first step in that frame, one made inside another tween's callback
// in the next frame. A zero duration ends at the first step.
//
// A tween whose target object is destroyed (or whose target component goes) stops at once, with
// no further callbacks and no on_complete. on_complete runs exactly once, after the value has
// been put exactly at its end.
#include "engine/object.hpp"
#include "engine/subsystem.hpp"
#include "engine/tween/ease.hpp"
#include "engine/tween/tween_handle.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class Entity;

class Tween final : public Subsystem {
 public:
  explicit Tween(Engine& engine);
  ~Tween() override;
  /// The engine's tween service, added when it has none yet.
  static Tween& of(Engine& engine);

  // --- Motions (positions in the parent's units; for interface objects, canvas units) ---
  /// World position.
  static TweenHandle move(Entity& object, glm::vec3 to, float duration);
  static TweenHandle move_local(Entity& object, glm::vec3 to, float duration);
  static TweenHandle move_local_x(Entity& object, float x, float duration);
  static TweenHandle move_local_y(Entity& object, float y, float duration);
  /// Local position by an offset (move_local with set_relative).
  static TweenHandle move_by(Entity& object, glm::vec3 delta, float duration);
  /// The UiRect's anchored position (one is added when the object has none).
  static TweenHandle move_anchored(Entity& object, glm::vec2 to, float duration);
  static TweenHandle scale(Entity& object, glm::vec3 to, float duration);
  static TweenHandle scale_x(Entity& object, float x, float duration);
  static TweenHandle scale_y(Entity& object, float y, float duration);
  /// Local rotation to the given angles (degrees, as Transform::set_local_euler_angles), the short way.
  static TweenHandle rotate(Entity& object, glm::vec3 local_euler_degrees, float duration);
  /// Turns by `degrees` about a local axis; turns on the same object add up.
  static TweenHandle rotate_around(Entity& object, glm::vec3 axis, float degrees, float duration);

  // --- Looks ---
  /// The object's UiGroup alpha if it has one, else its Image/Text alpha, else the alpha of
  /// every Image and Text below it.
  static TweenHandle alpha(Entity& object, float to, float duration);
  /// The colour of the object's Image or Text.
  static TweenHandle color(Entity& object, glm::vec4 to, float duration);

  // --- Plain values and timers ---
  /// Eases from `from` to `to`, handing each value to `on_update`; stops when `owner` is destroyed.
  static TweenHandle value(Entity& owner, float from, float to, float duration,
                           std::function<void(float)> on_update);
  static TweenHandle value(Engine& engine, float from, float to, float duration, std::function<void(float)> on_update);
  /// Runs `call` after `seconds`; stops when `owner` is destroyed.
  static TweenHandle delayed_call(Entity& owner, float seconds, std::function<void()> call);
  static TweenHandle delayed_call(Engine& engine, float seconds, std::function<void()> call);

  // --- Control ---
  /// Stops every tween on `object`; with `finish`, each first jumps to its end and completes.
  static void cancel(Entity& object, bool finish = false);
  static bool is_tweening(const Entity& object);
  void cancel(TweenId id, bool finish = false);
  bool is_running(TweenId id) const;
  /// Tweens not yet ended.
  std::size_t running_count() const;
  void cancel_all();

  void after_routines() override;
  void on_object_deleted(Entity& object) override;

  /// One tween's settings and progress (defined with the service).
  struct State;

 private:
  friend class TweenHandle;

  static TweenHandle start(Entity* target, std::unique_ptr<State> state, Engine& engine);
  State* find(TweenId id) const;
  void step(State& s, float dt);
  void capture(State& s);
  void apply(State& s, float eased, bool at_end);
  bool target_alive(const State& s) const;
  void complete(State& s, bool run_callback);
  void sweep();

  Engine& engine_;
  std::vector<std::unique_ptr<State>> tweens_;
  std::unordered_map<TweenId, State*> index_;
  TweenId next_id_ = 1;
  int stepping_ = 0;
};

}  // namespace engine
