/*
 * Steps the registered animators and then the clip players once per frame. Both lists hold weak
 * references, so registering does not keep an object alive, and entries that have died are dropped
 * at the start of the next pass.
 */
#include "engine/animation/animation_system.hpp"

#include "engine/animation/clip_player.hpp"
#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"

#include <algorithm>

namespace engine {

AnimationSystem& AnimationSystem::of(Engine& engine) {
  if (auto* system = engine.subsystem<AnimationSystem>()) return *system;
  return engine.add_subsystem<AnimationSystem>(engine);
}

void AnimationSystem::add(Animator& animator) { animators_.emplace_back(&animator); }
void AnimationSystem::add(ClipPlayer& animation) { animations_.emplace_back(&animation); }

void AnimationSystem::after_routines() {
  auto gone = [](const auto& ref) { return !ref; };
  animators_.erase(std::remove_if(animators_.begin(), animators_.end(), gone), animators_.end());
  animations_.erase(std::remove_if(animations_.begin(), animations_.end(), gone), animations_.end());

  const FrameClock& clock = engine_.clock();
  // Event callbacks may create animators; those start with the next frame.
  const std::size_t animator_count = animators_.size();
  // Goes by index because an animator added during an update may reallocate the vector, which
  // would invalidate iterators. The reference is checked again, as an earlier update may have
  // destroyed this animator.
  for (std::size_t i = 0; i < animator_count; ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->is_live()) continue;
    a->update(a->time_basis == Animator::TimeBasis::RealTime ? clock.real_frame_seconds() : clock.frame_seconds());
  }
  // Counted after the animators have run, so a clip player they added is stepped in this same
  // frame.
  const std::size_t animation_count = animations_.size();
  for (std::size_t i = 0; i < animation_count; ++i) {
    ClipPlayer* a = animations_[i].get();
    if (a && a->is_live()) a->update(clock.frame_seconds());
  }
}

}  // namespace engine
