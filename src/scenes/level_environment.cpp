#include "scenes/level_environment.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "scenes/level_geometry.hpp"

namespace scenes {

LevelEnvironment::LevelEnvironment(std::shared_ptr<const LevelLayout> layout) : layout_(std::move(layout)) {}

std::shared_ptr<const agents::NavMesh> LevelEnvironment::navigation() {
  if (navigation_ || navigation_failed_) return navigation_;
  std::string error;
  if (auto mesh = agents::NavMesh::build(navigation_geometry(*layout_), {}, error)) {
    navigation_ = std::make_shared<const agents::NavMesh>(std::move(*mesh));
  } else {
    // Without a mesh the agents walk straight at their goals; worse, but the mission still plays.
    navigation_failed_ = true;
    engine::log::error("Level {}: no navigation mesh: {}", layout_->name, error);
  }
  return navigation_;
}

LevelEnvironment* LevelEnvironment::active(engine::Engine& engine) {
  return engine.find_object_of_type<LevelEnvironment>();
}

void LevelEnvironment::on_enable() {
  if (auto mesh = navigation()) agents::AgentNavMesh::of(engine()).set_mesh(std::move(mesh));
}

void LevelEnvironment::on_disable() {
  if (auto* holder = engine().subsystem<agents::AgentNavMesh>(); holder && navigation_ && holder->mesh() == navigation_.get())
    holder->set_mesh(nullptr);
}

}  // namespace scenes
