#pragma once
// What the weapons read of the first-person controller. The player controller implements it; the
// guns find it on the rig's root by cross-casting, and treat a rig without one as standing still.
namespace kit {

class PlayerMotion {
 public:
  virtual ~PlayerMotion() = default;
  /// The controller's state is Running.
  virtual bool IsRunning() const = 0;
  virtual bool IsCrouching() const = 0;
  /// Extra field of view in degrees the controller adds now (while running), 0 otherwise.
  virtual float RunFov() const = 0;
  /// Horizontal speed in metres per second (drives the gun bob).
  virtual float MoveSpeed() const = 0;
};

}  // namespace kit
