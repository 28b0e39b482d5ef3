/*
 * Each frame compares the controller's kill count with the threshold and, once it is reached,
 * activates the army entries that still exist.
 */
#include "mission/wave_spawner.hpp"

#include "mission/gameplay_controller.hpp"

namespace mission {

void WaveSpawner::on_frame() {
  const GameplayController* controller = GameplayController::Instance.get();
  if (!controller || !once || controller->enemyKilled < afterKill) return;
  for (const auto& ref : army)
    if (engine::Entity* soldier = ref.get()) soldier->set_active(true);
  once = false;
}

}  // namespace mission
