#pragma once
// Turns a watched health bar's health into notifications: death, increase, decrease, any change
// and back to full after hits. Scenes bind effects and sounds to them.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/ui_event.hpp"

#include <cstdint>

namespace kit {

class HealthBar;

class HealthBarEventHandler : public engine::Component {
 public:
  engine::UiEvent<> OnHealthDecrease;
  engine::UiEvent<> OnDeath;
  engine::UiEvent<> OnHealthIncrease;
  engine::UiEvent<> OnHalthChange;
  engine::UiEvent<> OnHealthRestored;

  /// The bar watched (the one on the same object when none is set).
  engine::WeakRef<HealthBar> healthBar;
  float curHealth = 0.0f;
  float lastHealth = 0.0f;
  bool isDead = false;
  std::int32_t hitsCount = 0;

  void ResetHitsCount() { hitsCount = 0; }

  /// Takes the bar (when none is set) and its health as the starting point, so a character that
  /// starts at full health does not announce an increase.
  void on_start() override;
  /// Compares the bar's health with the last one and notifies (every frame).
  void on_frame() override;
};

}  // namespace kit
