/*
 * Runs a respawn countdown that is held at its full length while the spawned object lives and
 * falls once the weak reference reads null; reaching zero spawns the next one.
 */
#include "mission/soldiers_spawn.hpp"

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace mission {

void SoldiersSpawn::on_frame() {
  if (timeLeft > spawnTime) {
    timeLeft = spawnTime;
  } else if (gunInstance) {
    timeLeft = spawnTime;
  } else if (timeLeft <= 0.0f) {
    // Without a template the countdown stays around zero, so the spawn is tried again each frame.
    timeLeft = 0.0f;
    if (soldiersPrefab.valid()) {
      gunInstance = &engine().spawn(soldiersPrefab, transform().position(), transform().rotation());
      timeLeft = spawnTime;
    } else if (!warned_) {
      // Said once, not every frame: the scene is wrong, not the moment.
      engine::log::error("SoldiersSpawn \"{}\": no template to spawn; nothing created", entity().name);
      warned_ = true;
    }
  }
  if (!gunInstance) timeLeft -= engine().clock().frame_seconds();
}

}  // namespace mission
