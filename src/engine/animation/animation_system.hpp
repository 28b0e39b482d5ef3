#pragma once
// Advances every active, enabled Animator and ClipPlayer after on_frame() and the routines, on game
// time (an animator with TimeBasis::RealTime on real time).
#include "engine/object.hpp"
#include "engine/subsystem.hpp"

#include <vector>

namespace engine {

class ClipPlayer;
class Animator;
class Engine;

class AnimationSystem final : public Subsystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  /// The engine's animation system, added when it has none yet.
  static AnimationSystem& of(Engine& engine);

  void after_routines() override;

 private:
  friend class Animator;
  friend class ClipPlayer;
  void add(Animator& animator);
  void add(ClipPlayer& animation);

  Engine& engine_;
  std::vector<WeakRef<Animator>> animators_;
  std::vector<WeakRef<ClipPlayer>> animations_;
};

}  // namespace engine
