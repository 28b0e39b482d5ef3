#pragma once
// The network copy of the local player. No networking yet: this stand-in keeps the first-person
// state last reported by the gun.
#include "engine/component.hpp"
#include "core/gun_types.hpp"

namespace kit {

class kv_PlayerSync : public engine::Component {
 public:
  weapons::PlayerFPState FPState = weapons::PlayerFPState::Idle;
  int reports = 0;

  void SetFPState(weapons::PlayerFPState state) {
    FPState = state;
    ++reports;
  }
};

}  // namespace kit
