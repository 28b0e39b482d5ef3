/*
 * Compares the agent's shot counter with the last value seen after each frame and restarts the
 * muzzle emitter when it has changed.
 */
#include "agents/shot_flash.hpp"

#include "agents/enemy_agent.hpp"
#include "engine/entity.hpp"
#include "engine/renderables/particle_emitter.hpp"

namespace agents {

void ShotFlash::on_start() {
  agent_ = entity().find<EnemyAgent>();
  for (engine::ParticleEmitter* emitter : entity().find_all_below<engine::ParticleEmitter>(true))
    if (emitter->entity().name == kMuzzleFlashName) {
      flash_ = emitter;
      break;
    }
  // Starting from the current count keeps earlier shots from flashing.
  if (const EnemyAgent* agent = agent_.get()) seen_shots_ = agent->ShotsFired();
}

void ShotFlash::after_frame() {
  const EnemyAgent* agent = agent_.get();
  if (!agent) return;
  const int shots = agent->ShotsFired();
  if (shots == seen_shots_) return;
  seen_shots_ = shots;
  // Several rounds between two frames give a single flash.
  ++flashes_;
  if (engine::ParticleEmitter* flash = flash_.get()) {
    flash->stop(false, engine::ParticleEmitter::StopBehavior::StopEmittingAndClear);
    flash->play(false);
  }
}

}  // namespace agents
