#pragma once
// A small walled yard for agent tests: a floor, boxes placed by the test, a navigation mesh built
// from the same boxes, soldiers from the real template and a player (the real one, or a stand-in
// carrying the real damage handler), stepped by the headless runner.
#include "agents/agent_nav_mesh.hpp"
#include "agents/enemy_agent.hpp"
#include "agents/enemy_bullet.hpp"
#include "engine/navigation/nav_geometry.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "agents/soldier_template.hpp"
#include "engine/engine.hpp"
#include "engine/headless_runner.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_damage.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>

namespace agents_test {

inline void add_box_triangles(engine::NavGeometry& geometry, const glm::vec3& center, const glm::vec3& size,
                              bool walkable_top) {
  const glm::vec3 h = size * 0.5f;
  auto corner = [&](float x, float y, float z) { return center + glm::vec3(x * h.x, y * h.y, z * h.z); };
  // Top face (counter-clockwise seen from above), then the sides and the bottom as obstacles.
  geometry.add_triangle(corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), walkable_top);
  geometry.add_triangle(corner(-1, 1, -1), corner(1, 1, 1), corner(1, 1, -1), walkable_top);
  const glm::vec3 sides[4][4] = {
      {corner(-1, -1, -1), corner(1, -1, -1), corner(1, 1, -1), corner(-1, 1, -1)},
      {corner(1, -1, 1), corner(-1, -1, 1), corner(-1, 1, 1), corner(1, 1, 1)},
      {corner(-1, -1, 1), corner(-1, -1, -1), corner(-1, 1, -1), corner(-1, 1, 1)},
      {corner(1, -1, -1), corner(1, -1, 1), corner(1, 1, 1), corner(1, 1, -1)},
  };
  for (const auto& q : sides) {
    geometry.add_triangle(q[0], q[1], q[2], false);
    geometry.add_triangle(q[0], q[2], q[3], false);
  }
}

class Arena {
 public:
  static constexpr float kHalfSize = 40.0f;

  explicit Arena(std::uint64_t seed = 1) : runner(engine, seed) {
    engine.clock().set_physics_step_seconds(0.0334f);
    physics = &engine::Physics::of(engine);
    add_box("Floor", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(2 * kHalfSize, 1.0f, 2 * kHalfSize), true);
    for (int side = 0; side < 4; ++side) {
      const float s = (side % 2 == 0 ? 1.0f : -1.0f) * (kHalfSize + 0.5f);
      const glm::vec3 c = side < 2 ? glm::vec3(s, 2.0f, 0.0f) : glm::vec3(0.0f, 2.0f, s);
      const glm::vec3 size = side < 2 ? glm::vec3(1.0f, 4.0f, 2 * kHalfSize) : glm::vec3(2 * kHalfSize, 4.0f, 1.0f);
      add_box("Wall", c, size, false);
    }
  }

  engine::Entity& add_box(const std::string& name, const glm::vec3& center, const glm::vec3& size,
                              bool walkable = false) {
    engine::Entity& box = engine.create_entity(name);
    box.layer = kit::kDefaultLayer;
    box.tag = "Concrete";
    box.transform().set_position(center);
    box.add<engine::BoxCollider>(size);
    add_box_triangles(geometry, center, size, walkable);
    return box;
  }

  /// Builds the navigation mesh of everything added so far and hands it to the agents.
  bool build_navigation() {
    auto mesh = engine::NavMesh::build(geometry);
    if (!mesh) return false;
    agents::AgentNavMesh::of(engine).set_mesh(std::make_shared<const engine::NavMesh>(std::move(*mesh)));
    return true;
  }

  /// A stand-in player: tag "Player", the player's layer and capsule, and the real damage handler.
  kit::kv_PlayerDamage& add_player(const glm::vec3& feet, float yaw = 0.0f) {
    engine.begin_batch();
    engine::Entity& player = engine.create_entity("Player");
    player.tag = "Player";
    player.layer = kit::kPlayerLayer;
    player.transform().set_position(feet);
    player.transform().set_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    player.add<engine::CapsuleMover>(0.35f, 1.8f, glm::vec3(0.0f, 0.9f, 0.0f));
    auto& damage = player.add<kit::kv_PlayerDamage>();
    engine.end_batch();
    return damage;
  }

  agents::EnemyAgent& add_soldier(const glm::vec3& feet, float yaw, agents::SoldierSettings settings = {}) {
    settings.health_bar = false;  // no canvas in the yard
    engine::Entity& soldier = engine.spawn(agents::soldier_template(settings), feet,
                                                     glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    return *soldier.find<agents::EnemyAgent>();
  }

  engine::Engine engine;
  engine::HeadlessRunner runner;
  engine::Physics* physics = nullptr;
  engine::NavGeometry geometry;
};

}  // namespace agents_test
