#pragma once
// Advances the particle systems and trails of the scene after update(), on game time.
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <vector>

namespace engine {

class Engine;
class ParticleSystem;
class TrailRenderer;

class Effects final : public Subsystem {
 public:
  explicit Effects(Engine& engine) : engine_(engine) {}
  /// The engine's effects, added when it has none yet.
  static Effects& of(Engine& engine);

  void after_update() override;

 private:
  friend class ParticleSystem;
  friend class TrailRenderer;
  void add(ParticleSystem& system);
  void add(TrailRenderer& trail);

  Engine& engine_;
  std::vector<WeakRef<ParticleSystem>> systems_;
  std::vector<WeakRef<TrailRenderer>> trails_;
};

}  // namespace engine
