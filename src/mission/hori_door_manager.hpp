#pragma once
// A twin sliding door: when the player walks into its trigger both leaves slide open, and the
// door will not answer again for five seconds. A door with a lock (`doorManager`) opens only once
// the lock has been released.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace mission {

class DoorManager;
class SlidingDoorLeaf;

class HoriDoorManager : public engine::Component {
 public:
  engine::WeakRef<SlidingDoorLeaf> door1;
  engine::WeakRef<SlidingDoorLeaf> door2;
  bool allowDoor = true;
  engine::WeakRef<DoorManager> doorManager;
  /// Set by the lock while the player stands at it.
  bool allowOpening = false;
  /// Seconds before the door answers the player again.
  float rearmSeconds = 5.0f;

  void on_trigger_enter(engine::Collider& other) override;
  /// What the player's entry does (the trigger hook calls it).
  void PlayerEntered();

 private:
  engine::Routine Rearm();
};

}  // namespace mission
