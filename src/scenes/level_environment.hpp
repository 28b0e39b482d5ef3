#pragma once
// Sits on a level's root object ("env1", "env2"): keeps the layout the level was built from (its
// look for the renderer, its slots for the mission and combat code) and the level's navigation
// mesh, which it builds the first time the level is shown and hands to the agents.
#include "engine/navigation/nav_mesh.hpp"
#include "engine/component.hpp"
#include "core/level_layout.hpp"

#include <memory>

namespace engine {
class Engine;
}

namespace scenes {

class LevelEnvironment final : public engine::Component {
 public:
  explicit LevelEnvironment(std::shared_ptr<const core::LevelLayout> layout);

  const core::LevelLayout& layout() const { return *layout_; }
  std::shared_ptr<const core::LevelLayout> shared_layout() const { return layout_; }
  /// Sky, fog, sun and ambient light for the renderer.
  const core::LevelLook& look() const { return layout_->look; }
  /// The spawns of `slot`, or null when the slot does not play here.
  const core::SlotSpawns* slot(int slot) const { return layout_->find_slot(slot); }

  /// The navigation mesh, built on first use; null when it cannot be built (logged once).
  std::shared_ptr<const engine::NavMesh> navigation();
  bool has_navigation() const { return navigation_ != nullptr; }

  /// The environment shown now (the first active one), or null.
  static LevelEnvironment* active(engine::Engine& engine);

  /// Builds the mesh if needed and makes it the agents' mesh while this level is shown.
  void on_enabled() override;
  /// Takes the mesh back from the agents if it is still this level's.
  void on_disabled() override;

 private:
  std::shared_ptr<const core::LevelLayout> layout_;
  std::shared_ptr<const engine::NavMesh> navigation_;
  bool navigation_failed_ = false;
};

}  // namespace scenes
