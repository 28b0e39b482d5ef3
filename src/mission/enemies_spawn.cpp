#include "mission/enemies_spawn.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace mission {

void EnemiesSpawn::start() { start_routine(SpawnAtEndOfFrame()); }

engine::Routine EnemiesSpawn::SpawnAtEndOfFrame() {
  co_await engine::end_of_frame{};
  if (!barrelPrefab.valid()) {
    engine::log::error("EnemiesSpawn \"{}\": no template to spawn; nothing created", game_object().name);
    co_return;
  }
  barrelInstance = &engine().instantiate(barrelPrefab, transform().position(), transform().rotation());
}

}  // namespace mission
