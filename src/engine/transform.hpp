#pragma once
// Position, rotation and scale of a scene object relative to its parent.
// Axes: +X right, +Y up, +Z forward; angles in degrees where the game speaks of angles.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Entity;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(Entity& owner) : owner_(owner) {}

  glm::vec3 local_position{0.0f};
  glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale{1.0f};

  Entity& entity() const { return owner_; }
  /// The parent's transform, or null for a root object.
  Transform* parent() const;

  glm::vec3 position() const;
  void set_position(const glm::vec3& world_position);
  glm::quat rotation() const;
  void set_rotation(const glm::quat& world_rotation);
  /// World rotation as yaw-pitch-roll angles in degrees (applied Y, then X, then Z).
  glm::vec3 euler_angles() const;
  void set_euler_angles(const glm::vec3& degrees);
  glm::vec3 local_euler_angles() const;
  void set_local_euler_angles(const glm::vec3& degrees);
  glm::vec3 world_scale() const;

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;

  glm::mat4 local_matrix() const;
  glm::mat4 local_to_world() const;
  glm::mat4 world_to_local() const;
  glm::vec3 transform_point(const glm::vec3& p) const;
  glm::vec3 inverse_transform_point(const glm::vec3& p) const;
  glm::vec3 transform_direction(const glm::vec3& d) const;
  glm::vec3 inverse_transform_direction(const glm::vec3& d) const;

  void translate(const glm::vec3& offset, Space space = Space::Self);
  void rotate(const glm::vec3& euler_degrees, Space space = Space::Self);
  /// Turns forward toward `target` keeping `world_up` as up where possible.
  void look_at(const glm::vec3& target, const glm::vec3& world_up = {0.0f, 1.0f, 0.0f});

  static glm::quat euler_to_quat(const glm::vec3& degrees);
  static glm::vec3 quat_to_euler(const glm::quat& q);

 private:
  Entity& owner_;
};

}  // namespace engine
