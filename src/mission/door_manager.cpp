/*
 * Joins two separate states: whether the player is present, kept as allowOpening on the door
 * itself, and whether the lock is open, kept in unlocked_. The trigger hooks drive the first and
 * the button's visibility; setLocked alone changes the second, together with the lights. A button
 * press needs both the player's presence and a door, while Release needs neither.
 */
#include "mission/door_manager.hpp"

#include "engine/audio/sound_source.hpp"
#include "engine/entity.hpp"
#include "engine/physics/collider.hpp"
#include "mission/hori_door_manager.hpp"

namespace mission {
namespace {

void show(const engine::WeakRef<engine::Entity>& object, bool on) {
  if (engine::Entity* e = object.get()) e->set_active(on);
}

}  // namespace

void DoorManager::on_trigger_enter(engine::Collider& other) {
  if (other.entity().has_tag("Player")) PlayerAtDoor();
}
void DoorManager::on_trigger_stay(engine::Collider& other) {
  // Repeating the enter step means that after OnLockAgain the unlock button returns while the
  // player is still standing there.
  if (other.entity().has_tag("Player")) PlayerAtDoor();
}
void DoorManager::on_trigger_exit(engine::Collider& other) {
  if (other.entity().has_tag("Player")) PlayerLeft();
}

bool DoorManager::playerAtDoor() const {
  // With no doorObject this is always false, so OnUnlockPress does nothing.
  const HoriDoorManager* door = doorObject.get();
  return door && door->allowOpening;
}

void DoorManager::PlayerAtDoor() {
  if (HoriDoorManager* door = doorObject.get()) door->allowOpening = true;
  // An unlocked door needs no button.
  show(UIButton, !unlocked_);
}

void DoorManager::PlayerLeft() {
  if (HoriDoorManager* door = doorObject.get()) door->allowOpening = false;
  show(UIButton, false);
}

void DoorManager::OnUnlockPress() {
  if (!playerAtDoor()) return;
  if (engine::SoundSource* source = audioSource.get(); source && openingSound) source->play_once(openingSound);
  setLocked(false);
  show(UIButton, false);
  // The player is already at the door: it opens now rather than on the next walk-in.
  if (HoriDoorManager* door = doorObject.get()) door->PlayerEntered();
}

void DoorManager::OnLockAgain() { setLocked(true); }

void DoorManager::Release() {
  // A repeated release returns here, so the sound is not played again.
  if (unlocked_) return;
  if (engine::SoundSource* source = audioSource.get(); source && openingSound) source->play_once(openingSound);
  setLocked(false);
  show(UIButton, false);
}

// A lock starts locked, with its lights saying so.
void DoorManager::on_start() {
  // A Release that came before the start is kept.
  if (!unlocked_) setLocked(true);
}

void DoorManager::setLocked(bool locked) {
  unlocked_ = !locked;
  show(doorOpener, !locked);
  show(lockEffect1, locked);
  show(lockEffect2, locked);
  show(unlockEffect1, !locked);
  show(unlockEffect2, !locked);
}

}  // namespace mission
