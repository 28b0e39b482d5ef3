#pragma once
// A creature pod that opens while something on the pod-sensor layer (13) stays inside its trigger
// and closes when it leaves: the animator flag "state" goes true (at most every 8 seconds) and
// false (at most every 5 seconds). The object needs a trigger collider.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "kit/kv_layers.hpp"

namespace engine {
class Animator;
}

namespace mission {

class ZombieTrigger : public engine::Component {
 public:
  static constexpr int kSensorLayer = kit::kCreaturePodSensorLayer;
  static constexpr double kStayRearmSeconds = 8.0;
  static constexpr double kExitRearmSeconds = 5.0;

  engine::WeakRef<engine::Animator> podAnimator;
  bool stay = true;
  bool exit = true;

  void on_trigger_stay(engine::Collider& other) override;
  void on_trigger_exit(engine::Collider& other) override;

 private:
  void SetState(bool open);
  engine::Routine Rearm(bool* flag, double seconds);
  bool warned_ = false;
};

}  // namespace mission
