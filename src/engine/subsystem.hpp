#pragma once
// Engine-wide services that take part in the frame (physics, tweens, input, audio, ...).

namespace engine {

class GameObject;

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  /// Once per physics step, after every component's fixed_update(). `dt` is the physics step.
  virtual void fixed_step(float dt) {}
  /// At the start of each frame, before any update() (input is read here).
  virtual void before_update() {}
  /// After update() and the routines, before late_update() (tweens and animators run here).
  virtual void after_update() {}
  /// After late_update() and the end-of-frame routines, before destroyed objects go.
  virtual void end_of_frame() {}
  /// An object is about to be deleted (its components have had on_destroy()).
  virtual void on_object_deleted(GameObject& object) {}
};

}  // namespace engine
