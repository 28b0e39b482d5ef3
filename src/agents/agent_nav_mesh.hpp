#pragma once
// The navigation mesh the enemy soldiers walk on, held for the scene (the level set-up builds it
// and hands it in), and the agents' one navigation call, `plan_route`.
#include "engine/navigation/nav_mesh.hpp"
#include "engine/subsystem.hpp"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class Engine;
}

namespace agents {

class AgentNavMesh final : public engine::Subsystem {
 public:
  /// The engine's holder, added when it has none yet.
  static AgentNavMesh& of(engine::Engine& engine);

  /// The mesh of the scene now playing (null: the agents walk straight at their goals).
  void set_mesh(std::shared_ptr<const engine::NavMesh> mesh) { mesh_ = std::move(mesh); }
  const engine::NavMesh* mesh() const { return mesh_.get(); }

 private:
  std::shared_ptr<const engine::NavMesh> mesh_;
};

/// Corner points of a walk from `from` to `to`, `from` itself left out, so the first point is the
/// first place to head for. Without a mesh, or when the mesh joins no walk, it answers `{to}`: a
/// soldier then walks straight, which is never worse than standing still.
std::vector<glm::vec3> plan_route(engine::Engine& engine, const glm::vec3& from, const glm::vec3& to);

}  // namespace agents
