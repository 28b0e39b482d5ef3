#pragma once
// The physics world's joints: a cone-twist constraint per joint between the two bodies' Bullet
// bodies, made before a step once both are dynamic, and dropped whenever either body leaves the
// world or is rebuilt (a change of collider or of kinematic state builds a new Bullet body), to
// be made again against the new one. Private to the physics layer.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace engine {
class Body;
class Joint;
}  // namespace engine

namespace engine::physics_detail {

class JointSet {
 public:
  void add(Joint& joint);
  void remove(Joint& joint);
  bool holds(const Joint& joint) const;
  /// Drops the constraints that hold `body` (it is about to leave the world).
  void on_body_leaving(btRigidBody& body, btDiscreteDynamicsWorld& world);
  /// Makes the constraints whose bodies are both dynamic and in the world.
  void before_step(btDiscreteDynamicsWorld& world);
  /// Takes every constraint out of `world` (the world is going).
  void clear(btDiscreteDynamicsWorld& world);

 private:
  struct Record {
    Joint* joint = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    bool in_world = false;
  };
  void drop(Record& record, btDiscreteDynamicsWorld* world);
  /// The Bullet body of `body` while it is dynamic and in the world.
  static btRigidBody* dynamic_body_of(const Body* body);

  std::vector<Record> records_;
  btDiscreteDynamicsWorld* world_ = nullptr;
};

}  // namespace engine::physics_detail
