/*
 * Plays the particle emitters found below its entity, then stresses each shake receiver according
 * to its distance; StartParticles adds the delay in front, and InduceNow returns how many were
 * stressed.
 */
#include "weapons/trauma_inducer.hpp"

#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/renderables/particle_emitter.hpp"
#include "engine/routine.hpp"
#include "kit/kv_shake_receiver.hpp"

#include <glm/glm.hpp>

namespace weapons {

// Falls off with the square of the distance: a range of 45 and a maximum of 0.6 give 0.6 at 0,
// 0.45 at 22.5 and 0 at 45. The negated comparisons also reject NaN.
float TraumaInducer::StressAt(float d, float range, float maximum) {
  // A range of 0 (or less) would divide by zero; such a blast shakes nothing.
  if (!(range > 0.0f) || !(d >= 0.0f) || d > range) return 0.0f;
  const float share = d / range;
  return (1.0f - share * share) * maximum;
}

engine::Routine TraumaInducer::StartParticles() {
  if (Delay > 0.0f) co_await engine::wait_seconds(Delay);
  InduceNow();
}

int TraumaInducer::InduceNow() {
  for (auto* emitter : entity().find_all_below<engine::ParticleEmitter>()) emitter->play(false);
  const glm::vec3 at = transform().position();
  int stressed = 0;
  for (kit::kv_ShakeReceiver* receiver : engine().find_every<kit::kv_ShakeReceiver>()) {
    const float stress = StressAt(glm::distance(at, receiver->transform().position()), Range, MaximumStress);
    if (stress <= 0.0f) continue;
    receiver->InduceStress(stress);
    ++stressed;
  }
  return stressed;
}

}  // namespace weapons
