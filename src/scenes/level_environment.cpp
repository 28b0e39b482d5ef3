#include "scenes/level_environment.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/statics.hpp"
#include "scenes/level_geometry.hpp"

#include <utility>
#include <vector>

namespace scenes {
namespace {

// Meshes built in this engine, by the fingerprint of their input, so that a restarted mission
// does not pay for the same mesh again. Two levels exist; a few entries are plenty.
constexpr std::size_t kCachedMeshes = 4;
using MeshCache = std::vector<std::pair<std::uint64_t, std::shared_ptr<const engine::NavMesh>>>;
engine::ResettableStatic<MeshCache> g_mesh_cache;

std::uint64_t fingerprint(const engine::NavGeometry& geometry) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  };
  mix(geometry.vertices.data(), geometry.vertices.size() * sizeof(glm::vec3));
  mix(geometry.indices.data(), geometry.indices.size() * sizeof(std::uint32_t));
  mix(geometry.walkable.data(), geometry.walkable.size());
  return h;
}

}  // namespace

LevelEnvironment::LevelEnvironment(std::shared_ptr<const core::LevelLayout> layout) : layout_(std::move(layout)) {}

std::shared_ptr<const engine::NavMesh> LevelEnvironment::navigation() {
  if (navigation_ || navigation_failed_) return navigation_;
  const engine::NavGeometry geometry = navigation_geometry(*layout_);
  const std::uint64_t key = fingerprint(geometry);
  MeshCache& cache = g_mesh_cache.get();
  for (const auto& [k, mesh] : cache)
    if (k == key) return navigation_ = mesh;
  std::string error;
  if (auto mesh = engine::NavMesh::build(geometry, {}, error)) {
    navigation_ = std::make_shared<const engine::NavMesh>(std::move(*mesh));
    if (cache.size() >= kCachedMeshes) cache.erase(cache.begin());
    cache.emplace_back(key, navigation_);
  } else {
    // Without a mesh the agents walk straight at their goals; worse, but the mission still plays.
    navigation_failed_ = true;
    engine::log::error("Level {}: no navigation mesh: {}", layout_->name, error);
  }
  return navigation_;
}

LevelEnvironment* LevelEnvironment::active(engine::Engine& engine) {
  return engine.find_first<LevelEnvironment>();
}

void LevelEnvironment::on_enabled() {
  if (auto mesh = navigation()) agents::AgentNavMesh::of(engine()).set_mesh(std::move(mesh));
}

void LevelEnvironment::on_disabled() {
  if (auto* holder = engine().subsystem<agents::AgentNavMesh>(); holder && navigation_ && holder->mesh() == navigation_.get())
    holder->set_mesh(nullptr);
}

}  // namespace scenes
