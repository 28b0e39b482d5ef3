/*
 * Runs a one-time objective change: the trigger hook lets only objects tagged "Player" through,
 * PlayerReached latches triggered_ and starts Complete, and that routine does the rest after
 * delaySeconds. References that are gone by then are skipped.
 */
#include "campaign/box_anim.hpp"

#include "campaign/dialogue_controller.hpp"
#include "engine/animation/animator.hpp"
#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "engine/routine.hpp"

namespace campaign {

void BoxAnim::on_trigger_enter(engine::Collider& other) {
  if (other.entity().has_tag("Player")) PlayerReached();
}

bool BoxAnim::PlayerReached() {
  if (triggered_) return false;
  // Set before the routine starts, so stepping in again cannot start a second one.
  triggered_ = true;
  if (engine::Animator* a = boxAnim.get()) a->set_enabled(true);
  start_routine(Complete());
  return true;
}

engine::Routine BoxAnim::Complete() {
  co_await engine::wait_seconds(delaySeconds);
  if (engine::Entity* next = nextBomb.get()) next->set_active(true);
  if (engine::Entity* d = door.get()) d->set_active(true);
  if (DialogueController* c = dialogue.get()) {
    if (entity().name == "final") c->OnLevelCleared();
    else c->OnObjectiveComplete();
  }
  // Last: hiding the box ends this routine.
  entity().set_active(false);
}

}  // namespace campaign
