/*
 * Turns the engine's touch state into events, a grenade request and an aim state that guns can
 * query.
 */
#include "kit/kv_touch_controls.hpp"

#include "engine/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/prefs.hpp"

namespace kit {

engine::ResettableStatic<bool> kv_TouchControls::GrenadeRequest{false};

kv_TouchControls* kv_TouchControls::Find(engine::Engine& engine) {
  return engine.find_first<kv_TouchControls>(true);
}

bool kv_TouchControls::FireHeld() const { return engine::Input::of(engine()).touch_controls().fire_held; }

bool kv_TouchControls::AimState() const {
  return aimToggles ? aimToggled_ : engine::Input::of(engine()).touch_controls().aim;
}

void kv_TouchControls::on_frame() {
  const engine::TouchControlsState& touch = engine::Input::of(engine()).touch_controls();
  // The toggle flips even while aimToggles is off, so switching that on later picks up whatever
  // state the presses so far have left.
  if (touch.aim_pressed) aimToggled_ = !aimToggled_;
  // The request stays set until its reader clears it; an action with no grenades saved is dropped,
  // not remembered.
  if (touch.grenade_action && engine().prefs().get_int("Grenade") >= 1) GrenadeRequest = true;
  if (touch.fire_tap) FireTap.raise();
  if (touch.reload_tap) ReloadTap.raise();
}

}  // namespace kit
