#pragma once
// A gun lying in the level: walking into its reach (a trigger entered by a collider tagged
// "Player") raises the hub's gun-pickup event with the gun and its ammunition, and the whole
// pickup goes. A freshly thrown pickup
// waits `ArmDelay` seconds so that the player who dropped it does not pick it straight back up.
#include "engine/component.hpp"

namespace kit {

class kv_GunPickup : public engine::Component {
 public:
  int GunID = 0;
  int Clips = 0;    ///< reserve in whole magazines
  int Bullets = 0;  ///< magazine
  int Value = 0;
  float ArmDelay = 1.5f;
  bool collected = false;

  void on_enabled() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_trigger_stay(engine::Collider& other) override;

 private:
  void Collect(engine::Collider& other);
  double armedAt_ = 0.0;
};

}  // namespace kit
