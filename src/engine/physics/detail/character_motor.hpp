#pragma once
// One CapsuleMover::move: lift by the step offset, slide along what the capsule meets, then
// come down again by the lift plus the move's downward part, landing only on walkable ground.
#include "engine/physics/detail/physics_world.hpp"

#include <btBulletDynamicsCommon.h>

#include <optional>
#include <vector>

namespace engine::physics_detail {

class CharacterMotor {
 public:
  struct Result {
    btVector3 start{0, 0, 0};
    btVector3 end{0, 0, 0};
    unsigned flags = 0;
    btVector3 ground_normal{0, 1, 0};
    std::vector<ControllerTouch> touches;
  };

  CharacterMotor(const PhysicsWorld& world, const Proxy& controller, const CapsuleMover& settings);

  /// Works out where the capsule ends; it does not move anything.
  Result move(const btVector3& displacement, bool was_grounded) const;

 private:
  struct Attempt {
    btVector3 end{0, 0, 0};
    unsigned flags = 0;
    btVector3 ground_normal{0, 1, 0};
    bool landed_walkable = false;
    std::vector<ControllerTouch> touches;
  };

  Attempt run(const btVector3& start, const btVector3& horizontal, btScalar vertical, btScalar step) const;
  /// Horizontal part: slides along what it meets; walkable slopes are climbed only with `climb_slopes`.
  btVector3 slide(btVector3 center, const btVector3& delta, bool climb_slopes, Attempt& attempt) const;
  /// Upward part (a jump): slides along ceilings.
  btVector3 slide_up(btVector3 center, btScalar distance, Attempt& attempt) const;
  /// Downward part: stops on walkable ground, slides down steeper ground.
  btVector3 descend(btVector3 center, btScalar distance, btScalar snap, btScalar ledge_top, Attempt& attempt) const;
  /// Sweeps `delta` plus the skin; answers how far the capsule may go (keeping the skin) and what stops it.
  std::optional<SweepHit> cast(const btVector3& center, const btVector3& delta, btScalar& allowed) const;
  /// Whether the surface under a contact point is walkable (an edge's contact normal may not be).
  bool ground_under(const btVector3& point, btVector3& normal) const;
  unsigned classify(const btVector3& normal) const;
  void touch(const SweepHit& hit, unsigned flag, Attempt& attempt) const;
  bool walkable(const btVector3& normal) const { return normal.y() >= walkable_cos_; }

  const PhysicsWorld& world_;
  const Proxy& controller_;
  btScalar step_height_;
  btScalar skin_;
  btScalar walkable_cos_;
};

}  // namespace engine::physics_detail
