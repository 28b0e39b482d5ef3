#pragma once
// A rigid body: makes its object's solid colliders move under gravity, forces and contacts.
// After each physics step a dynamic body writes its pose to the object's transform; setting the
// transform from code teleports it (its velocity is kept). A kinematic body is moved only by its
// transform (or move_position/move_rotation) and pushes dynamic bodies without being pushed.
// Properties may be set at any time, also before the body is enabled.
#include "engine/component.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Physics;
namespace physics_detail {
struct Proxy;
class JointSet;
class PhysicsWorld;
}  // namespace physics_detail

enum class ForceMode {
  Force,           ///< newtons, applied over the next physics step
  Acceleration,    ///< metres per second², over the next step, whatever the mass
  Impulse,         ///< newton-seconds, at once
  VelocityChange,  ///< metres per second, at once, whatever the mass
};

class Body final : public Component {
 public:
  explicit Body(float mass = 1.0f);
  ~Body() override;

  float mass() const { return mass_; }
  /// Kilograms; values that are not positive and finite are logged and ignored.
  void set_mass(float mass);
  /// Linear drag: the velocity decays as e^(-drag × t). 0 (the default) is no drag.
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use);
  bool kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);
  /// Stops contacts and torques from turning the body.
  bool freeze_rotation() const { return freeze_rotation_; }
  void set_freeze_rotation(bool freeze);
  /// Swept collision against static geometry for fast bodies (on by default; grenades need it).
  bool continuous() const { return continuous_; }
  void set_continuous(bool continuous);

  glm::vec3 velocity() const;
  void set_velocity(const glm::vec3& velocity);
  /// Radians per second about each world axis.
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(const glm::vec3& velocity);
  /// Velocity of the body's material at a world point (linear plus the spin's share).
  glm::vec3 point_velocity(const glm::vec3& world_point) const;

  void add_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// A force applied at a world point: pushes and, off the centre, turns the body.
  void add_force_at_position(const glm::vec3& force, const glm::vec3& world_point, ForceMode mode = ForceMode::Force);
  void add_torque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  /// Kinematic: the pose to reach by the next step (velocity is derived from it). Dynamic: a teleport.
  void move_position(const glm::vec3& position);
  void move_rotation(const glm::quat& rotation);

  /// World pose of the body in the physics world (the object's transform between steps).
  glm::vec3 position() const;
  glm::quat rotation() const;

  bool is_sleeping() const;
  void wake_up();
  /// True while the body is in the physics world (enabled and active).
  bool in_world() const { return proxy_ != nullptr; }

  void on_enabled() override;
  void on_disabled() override;

 private:
  friend class physics_detail::JointSet;
  friend class physics_detail::PhysicsWorld;
  void refresh();

  float mass_;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  bool freeze_rotation_ = false;
  bool continuous_ = true;
  // Kept while the body is out of the world so that it starts with them when enabled.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angular_velocity_{0.0f};
  physics_detail::Proxy* proxy_ = nullptr;
  Physics* physics_ = nullptr;
};

}  // namespace engine
