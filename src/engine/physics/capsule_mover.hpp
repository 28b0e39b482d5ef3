#pragma once
// A capsule mover for players and bots: move() sweeps the capsule through the world, sliding along
// walls, climbing ledges up to `step_height` and slopes up to `max_slope`. It is kinematic: physics
// never pushes it, dynamic bodies bump into it, and only move() (or its transform) moves it.
// The capsule stays upright whatever the object's rotation; `center` is in the object's space.
// It is a collider too: rays hit it and triggers see it enter. When a move runs into a solid
// collider, both objects hear on_contact once per touch, after the next physics step.
#include "engine/physics/collider.hpp"

#include <glm/glm.hpp>

namespace engine {

/// Where the capsule touched something during the last move.
enum CollisionFlags : unsigned {
  kCollisionNone = 0,
  kCollisionSides = 1,
  kCollisionAbove = 2,
  kCollisionBelow = 4,
};

class CapsuleMover final : public Collider {
 public:
  static constexpr float kDefaultStepHeight = 0.35f;
  static constexpr float kDefaultMaxSlope = 45.0f;
  static constexpr float kDefaultSkinWidth = 0.02f;

  explicit CapsuleMover(float radius = 0.5f, float height = 2.0f, const glm::vec3& center = glm::vec3(0.0f));

  /// Moves by `displacement` (world units, gravity included by the caller) as far as the world
  /// allows and answers where it touched. The transform is updated at once.
  unsigned move(const glm::vec3& displacement);

  /// Whether the last move ended touching ground below.
  bool is_grounded() const { return (flags_ & kCollisionBelow) != 0; }
  unsigned collision_flags() const { return flags_; }
  /// The displacement the last move achieved.
  const glm::vec3& last_displacement() const { return last_displacement_; }
  /// Normal of the ground touched by the last move (up when none was).
  const glm::vec3& ground_normal() const { return ground_normal_; }

  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  const glm::vec3& center() const { return center_; }
  void set_center(const glm::vec3& center);
  /// Tallest ledge climbed without jumping (metres).
  float step_height() const { return step_height_; }
  void set_step_height(float offset);
  /// Steepest slope walked up, in degrees from horizontal.
  float max_slope() const { return max_slope_; }
  void set_max_slope(float degrees);
  /// Gap kept between the capsule and what it touches.
  float skin_width() const { return skin_width_; }
  void set_skin_width(float width);

  ColliderGeometry geometry() const override;

 private:
  friend class physics_detail::PhysicsWorld;

  float radius_;
  float height_;
  glm::vec3 center_;
  float step_height_ = kDefaultStepHeight;
  float max_slope_ = kDefaultMaxSlope;
  float skin_width_ = kDefaultSkinWidth;
  unsigned flags_ = kCollisionNone;
  glm::vec3 last_displacement_{0.0f};
  glm::vec3 ground_normal_{0.0f, 1.0f, 0.0f};
};

}  // namespace engine
