#include "engine/animation/animation_system.hpp"

#include "engine/animation/animation.hpp"
#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"

#include <algorithm>

namespace engine {

AnimationSystem& AnimationSystem::of(Engine& engine) {
  if (auto* system = engine.subsystem<AnimationSystem>()) return *system;
  return engine.add_subsystem<AnimationSystem>(engine);
}

void AnimationSystem::add(Animator& animator) { animators_.emplace_back(&animator); }
void AnimationSystem::add(Animation& animation) { animations_.emplace_back(&animation); }

void AnimationSystem::after_update() {
  auto gone = [](const auto& ref) { return !ref; };
  animators_.erase(std::remove_if(animators_.begin(), animators_.end(), gone), animators_.end());
  animations_.erase(std::remove_if(animations_.begin(), animations_.end(), gone), animations_.end());

  const Time& time = engine_.time();
  // Event callbacks may create animators; those start with the next frame.
  const std::size_t animator_count = animators_.size();
  for (std::size_t i = 0; i < animator_count; ++i) {
    Animator* a = animators_[i].get();
    if (!a || !a->is_active_and_enabled()) continue;
    a->update(a->update_mode == Animator::UpdateMode::UnscaledTime ? time.unscaled_delta_time() : time.delta_time());
  }
  const std::size_t animation_count = animations_.size();
  for (std::size_t i = 0; i < animation_count; ++i) {
    Animation* a = animations_[i].get();
    if (a && a->is_active_and_enabled()) a->update(time.delta_time());
  }
}

}  // namespace engine
