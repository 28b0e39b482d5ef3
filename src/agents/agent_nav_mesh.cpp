#include "agents/agent_nav_mesh.hpp"

#include "engine/engine.hpp"

namespace agents {

AgentNavMesh& AgentNavMesh::of(engine::Engine& engine) {
  if (auto* holder = engine.subsystem<AgentNavMesh>()) return *holder;
  return engine.add_subsystem<AgentNavMesh>();
}

std::vector<glm::vec3> plan_route(engine::Engine& engine, const glm::vec3& from, const glm::vec3& to) {
  const auto* holder = engine.subsystem<AgentNavMesh>();
  const engine::NavMesh* mesh = holder ? holder->mesh() : nullptr;
  if (!mesh) return {to};
  auto path = mesh->find_path(from, to);
  if (!path) {
    // A goal just off the mesh (a point on a crate, a player on a ledge): walk to the mesh's
    // nearest point of it instead.
    if (auto snapped = mesh->nearest_point(to, glm::vec3(3.0f, 2.0f, 3.0f))) path = mesh->find_path(from, *snapped);
  }
  if (!path || path->empty()) return {to};
  std::vector<glm::vec3> points(path->begin() + 1, path->end());
  if (points.empty()) points.push_back(path->back());
  return points;
}

}  // namespace agents
