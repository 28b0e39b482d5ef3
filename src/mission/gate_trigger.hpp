#pragma once
// The trigger a gate makes around itself: it counts who is inside, opens the gate for the first
// and closes it when the last one has gone. Someone who vanishes inside (destroyed, switched off)
// stops counting, so a gate never stays open for nobody.
#include "engine/component.hpp"
#include "engine/object.hpp"

#include <vector>

namespace engine {
class Collider;
}

namespace mission {

class GateControl;

class GateTrigger : public engine::Component {
 public:
  engine::WeakRef<GateControl> gate;

  int occupants() const { return static_cast<int>(inside_.size()); }

  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;
  void on_frame() override;

 private:
  void forgetGone();
  std::vector<engine::WeakRef<engine::Collider>> inside_;
};

}  // namespace mission
