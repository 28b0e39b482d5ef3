#pragma once
// The touch controls as the guns read them: fire held, the aim state, and the fire-tap and
// reload-tap events; the grenade action raises the grenade request (which the gun manager takes) while the saved
// "Grenade" count is at least 1. It reads the engine's input (virtual buttons, touch state).
#include "engine/component.hpp"
#include "engine/statics.hpp"
#include "kit/kv_event_hub.hpp"

namespace engine {
class Engine;
}

namespace kit {

class kv_TouchControls : public engine::Component {
 public:
  static kv_TouchControls* Find(engine::Engine& engine);

  /// The aim button toggles (a tap flips it) instead of aiming while held.
  bool aimToggles = false;

  bool FireHeld() const;
  bool AimState() const;

  /// Raised in this component's update on the frame the button goes down.
  HubEvent<> FireTap;
  HubEvent<> ReloadTap;

  /// Set by the grenade action; the gun manager throws a grenade and clears it.
  static engine::ResettableStatic<bool> GrenadeRequest;

  void on_frame() override;

 private:
  bool aimToggled_ = false;
};

}  // namespace kit
