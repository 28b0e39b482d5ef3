#pragma once
// An objective pickup (a fuel canister): half a second after the player reaches it, it vanishes,
// counts itself in `pickBomb` and reports the objective to the mission dialogue. It is taken once,
// however often the player steps in and out meanwhile.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/statics.hpp"

#include <cstdint>

namespace campaign {
class DialogueController;
}

namespace mission {

class FuelPick : public engine::Component {
 public:
  engine::WeakRef<campaign::DialogueController> dialogue;
  /// Pickups taken in this mission; the mission scene puts it back to 0 when it is built.
  static engine::ResettableStatic<std::int32_t> pickBomb;
  float pickDelay = 0.5f;

  bool taken() const { return taken_; }

  void on_trigger_enter(engine::Collider& other) override;
  /// What the player's arrival does (the trigger hook calls it); answers false once taken.
  bool PlayerReached();

 private:
  engine::Routine Pick();
  bool taken_ = false;
};

}  // namespace mission
