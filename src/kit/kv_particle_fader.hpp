#pragma once
// Fades a particle effect in and out: it may start from no emission and rise to `Emission`, and
// `DestroyParticles` lowers the emission to nothing, lets the last particles live out and removes
// the object. A fade-out that starts during the rise stops the rise first, so it always ends.
#include "engine/component.hpp"

namespace engine {
class ParticleEmitter;
}

namespace kit {

class kv_ParticleFader : public engine::Component {
 public:
  float Emission = 12.0f;
  bool StartFadeEmit = false;
  bool DestroyAfterTime = false;
  float DestroyTime = 7.0f;
  /// Emission units per second of the rise and of the fade.
  static constexpr float kFadeRate = 7.0f;

  void DestroyParticles();
  bool fadingOut() const { return fading_out_; }

  void on_create() override;

 private:
  engine::ParticleEmitter* emitter() const;
  engine::Routine Rise();
  engine::Routine DestroyLater();
  engine::Routine FadeOut();

  engine::RoutineId rise_ = 0;
  bool fading_out_ = false;
};

}  // namespace kit
