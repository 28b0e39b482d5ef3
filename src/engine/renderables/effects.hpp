#pragma once
// Advances the particle systems and trails of the scene after on_frame(), on game time.
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <vector>

namespace engine {

class Engine;
class ParticleEmitter;
class Trail;

class Effects final : public Subsystem {
 public:
  explicit Effects(Engine& engine) : engine_(engine) {}
  /// The engine's effects, added when it has none yet.
  static Effects& of(Engine& engine);

  void after_routines() override;

  /// Every particle system and trail registered (entries go null once gone; some may be idle).
  const std::vector<WeakRef<ParticleEmitter>>& systems() const { return systems_; }
  const std::vector<WeakRef<Trail>>& trails() const { return trails_; }

 private:
  friend class ParticleEmitter;
  friend class Trail;
  void add(ParticleEmitter& system);
  void add(Trail& trail);

  Engine& engine_;
  std::vector<WeakRef<ParticleEmitter>> systems_;
  std::vector<WeakRef<Trail>> trails_;
};

}  // namespace engine
