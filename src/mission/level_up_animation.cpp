/*
 * Plays the level-up cues in order from a routine started at each enabling, looking up the screen
 * and the effect afresh at each cue because either may have gone during a wait.
 */
#include "mission/level_up_animation.hpp"

#include "mission/level_up_controller.hpp"
#include "mission/levelup_effect.hpp"

namespace mission {

void LevelUpAnimation::on_enabled() { start_routine(Play()); }

engine::Routine LevelUpAnimation::Play() {
  co_await engine::wait_real_seconds(kPreviousAt);
  if (LevelUpController* s = screen.get()) s->PlayPrevious();
  // The constants count from the start, so each wait is a difference: here 0.6 - 0.2 = 0.4
  // seconds.
  co_await engine::wait_real_seconds(kMedalAt - kPreviousAt);
  if (LevelupEffect* e = effect.get()) e->MedalActive();
  if (LevelUpController* s = screen.get()) s->PlayMedal();
  co_await engine::wait_real_seconds(kNextAt - kMedalAt);
  if (LevelUpController* s = screen.get()) s->PlayNext();
  co_await engine::wait_real_seconds(kOutCueAt - kNextAt);
  if (LevelupEffect* e = effect.get()) e->InAnimation();
}

}  // namespace mission
