#pragma once
// Engine-wide services that take part in the frame (physics, tweens, input, audio, ...).

namespace engine {

class Entity;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Once per physics step, after every component's on_physics_step(). `dt` is the physics step.
  virtual void on_physics_step(float dt) {}
  /// At the start of each frame, before any on_frame() (input is read here).
  virtual void before_frame() {}
  /// After on_frame() and the routines, before after_frame() (tweens and animators run here).
  virtual void after_routines() {}
  /// After after_frame() and the end-of-frame routines, before destroyed objects go.
  virtual void at_frame_end() {}
  /// An object is about to be deleted (its components have had on_destroyed()).
  virtual void on_object_deleted(Entity& object) {}
};

}  // namespace engine
