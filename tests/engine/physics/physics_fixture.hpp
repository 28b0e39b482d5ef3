#pragma once
// A fresh engine with a physics world stepped one physics step per frame, plus helpers that build
// static and moving colliders and a component that records every contact hook it hears.
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/body.hpp"
#include "engine/physics/sphere_collider.hpp"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace physics_test {

inline constexpr float kStep = 0.02f;

/// Writes "<own name> <hook> <other's name>" for every contact hook into a shared log.
class ContactRecorder : public engine::Component {
 public:
  explicit ContactRecorder(std::vector<std::string>* log) : log_(log) {}
  void on_trigger_enter(engine::Collider& other) override { write("enter", other); }
  void on_trigger_stay(engine::Collider& other) override { write("stay", other); }
  void on_trigger_exit(engine::Collider& other) override { write("exit", other); }
  void on_contact(const engine::Collision& c) override {
    collisions.push_back(c);
    write("collide", *c.collider);
  }
  std::vector<engine::Collision> collisions;

 private:
  void write(const char* what, engine::Collider& other) {
    log_->push_back(entity().name + " " + what + " " + other.entity().name);
  }
  std::vector<std::string>* log_;
};

class PhysicsTest : public ::testing::Test {
 public:
  PhysicsTest() : physics(engine::Physics::of(game)), runner(game, 1, kStep) {
    game.clock().set_physics_step_seconds(kStep);
  }

  engine::Entity& object(const std::string& name, const glm::vec3& position = glm::vec3(0.0f),
                             const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
    engine::Entity& o = game.create_entity(name);
    o.transform().local_position = position;
    o.transform().local_rotation = rotation;
    return o;
  }
  engine::BoxCollider& box(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                           const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
    return object(name, position, rotation).add<engine::BoxCollider>(size);
  }
  engine::SphereCollider& sphere(const std::string& name, const glm::vec3& position, float radius) {
    return object(name, position).add<engine::SphereCollider>(radius);
  }
  /// A ground slab whose top face is at y = 0.
  engine::BoxCollider& floor(float half_size = 50.0f) {
    return box("Floor", {0.0f, -0.5f, 0.0f}, {2 * half_size, 1.0f, 2 * half_size});
  }
  void step(int frames = 1) { runner.step(frames); }
  std::vector<std::string> take_log() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }

  engine::Engine game;
  engine::Physics& physics;
  engine::HeadlessRunner runner;
  std::vector<std::string> log;
};

inline glm::quat about(const glm::vec3& axis, float degrees) { return glm::angleAxis(glm::radians(degrees), axis); }

}  // namespace physics_test
