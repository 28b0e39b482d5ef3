#pragma once
// A trigger box of the mission's objectives: when the player reaches it, its animation plays and
// two seconds later the next objective object and the door show, the box goes, and the dialogue
// hears of it (the box named "final" clears the level). It fires once, however often the player
// steps in and out during those two seconds.
#include "engine/component.hpp"
#include "engine/object.hpp"

namespace engine {
class Animator;
class Entity;
}  // namespace engine

namespace campaign {

class DialogueController;

class BoxAnim : public engine::Component {
 public:
  engine::WeakRef<engine::Animator> boxAnim;
  engine::WeakRef<engine::Entity> nextBomb;
  engine::WeakRef<engine::Entity> door;
  engine::WeakRef<DialogueController> dialogue;
  float delaySeconds = 2.0f;

  bool triggered() const { return triggered_; }

  void on_trigger_enter(engine::Collider& other) override;
  /// What the player's arrival does (the trigger hook calls it); answers false once triggered.
  bool PlayerReached();

 private:
  engine::Routine Complete();
  bool triggered_ = false;
};

}  // namespace campaign
