#pragma once
// The second menu's start-up: fills the purse and the supplies for trying things out, puts the
// settings back to their defaults once, and lands on the level selection after a won mission.
// It overwrites the player's gold and supplies, so only the workbench scene (reached with
// `--scene` and its own data folder) ever holds it.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
}

namespace frontend {

class MainUIController : public engine::Component {
 public:
  static constexpr int kTestMoney = 200000;
  static constexpr int kTestSupplies = 50;

  engine::WeakRef<engine::Entity> levelSelection;
  engine::WeakRef<engine::Entity> MainMenu;

  void on_start() override;
};

}  // namespace frontend
