/*
 * Starts a routine that waits out the frame before spawning, so barrelInstance is still empty
 * while other start steps run.
 */
#include "mission/enemies_spawn.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace mission {

void EnemiesSpawn::on_start() { start_routine(SpawnAtEndOfFrame()); }

engine::Routine EnemiesSpawn::SpawnAtEndOfFrame() {
  co_await engine::end_of_frame{};
  // Checked after the wait, so a template assigned during that first frame still counts.
  if (!barrelPrefab.valid()) {
    engine::log::error("EnemiesSpawn \"{}\": no template to spawn; nothing created", entity().name);
    co_return;
  }
  barrelInstance = &engine().spawn(barrelPrefab, transform().position(), transform().rotation());
}

}  // namespace mission
