#pragma once
// The lock of a door: while the player stands in its trigger the unlock button shows; pressing it
// plays the opening sound, shows what an unlocked door shows and swaps the lock lights for the
// unlock lights. The door (`doorObject`) then opens to the player.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Entity;
class SoundSource;
}  // namespace engine

namespace mission {

class HoriDoorManager;

class DoorManager : public engine::Component {
 public:
  engine::WeakRef<engine::Entity> doorOpener;
  engine::WeakRef<engine::Entity> lockEffect1;
  engine::WeakRef<engine::Entity> unlockEffect1;
  engine::WeakRef<engine::Entity> lockEffect2;
  engine::WeakRef<engine::Entity> unlockEffect2;
  engine::WeakRef<engine::Entity> UIButton;
  engine::WeakRef<engine::SoundSource> audioSource;
  engine::SoundClipRef openingSound;
  engine::WeakRef<HoriDoorManager> doorObject;
  engine::WeakRef<engine::Entity> doorAnimInterface;
  engine::WeakRef<engine::Entity> spriteAnim;

  /// The unlock button: works only while the player stands at the door.
  void OnUnlockPress();
  void OnLockAgain();
  /// Unlocks from afar (a terminal): the door opens when the player next walks in.
  void Release();
  bool unlocked() const { return unlocked_; }
  bool playerAtDoor() const;

  void on_start() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  /// What the player's presence and leaving do (the trigger hooks call them).
  void PlayerAtDoor();
  void PlayerLeft();

 private:
  void setLocked(bool locked);
  bool unlocked_ = false;
};

}  // namespace mission
