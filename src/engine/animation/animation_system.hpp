#pragma once
// Advances every active, enabled Animator and Animation after update() and the routines, on game
// time (an animator with UpdateMode::UnscaledTime on real time).
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <vector>

namespace engine {

class Animation;
class Animator;
class Engine;

class AnimationSystem final : public Subsystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  /// The engine's animation system, added when it has none yet.
  static AnimationSystem& of(Engine& engine);

  void after_update() override;

 private:
  friend class Animator;
  friend class Animation;
  void add(Animator& animator);
  void add(Animation& animation);

  Engine& engine_;
  std::vector<WeakRef<Animator>> animators_;
  std::vector<WeakRef<Animation>> animations_;
};

}  // namespace engine
