#pragma once
// A hit box on a player's body (tag "BodyPart"): rounds that strike it hand their damage, raised by
// the part's multiplier, to the player's damage handling above it. Networked players carry these;
// the campaign's local player is hit on its capsule and needs none.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "kit/player_receivers.hpp"

namespace kit {

class kv_PlayerBodyPart : public engine::Component, public PlayerBodyPartReceiver {
 public:
  static constexpr const char* kTag = "BodyPart";

  /// Damage multiplier of this part (a head takes more).
  float damageMultiplier = 1.0f;
  /// Hits on this part count as headshots.
  bool isHead = false;

  /// Hands the hit on, multiplied, as a DamageData. Nothing happens without a handler above.
  void GetDamage(float damage, const std::string& from, weapons::DamageCause cause, glm::vec3 direction,
                 int gunId) override;

  /// Tags the object "BodyPart" and finds the damage handling above it.
  void on_create() override;

 private:
  PlayerDamageReceiver* receiver() const;
  engine::WeakRef<engine::Component> receiver_;
};

}  // namespace kit
