#pragma once
// The crosshair: its style per gun type, blocked and hidden states, a pulse on every shot, the
// aiming state, and whether an enemy is under it. The HUD draws it from these fields.
#include "engine/component.hpp"
#include "engine/entity.hpp"
#include "engine/object.hpp"

namespace engine {
class Engine;
}

namespace kit {

class kv_Crosshair : public engine::Component {
 public:
  enum Style { kNormal = 0, kKnife = 1, kShotgun = 2, kGrenade = 3 };

  /// The scene's crosshair, or null.
  static kv_Crosshair* Find(engine::Engine& engine);

  int style = kNormal;
  bool blocked = false;
  bool hidden = false;
  bool aiming = false;
  bool enemyTargeted = false;
  /// Size of the crosshair for the current gun.
  float scale = 8.0f;
  /// Extra size from recent shots, decaying to 0.
  float pulse = 0.0f;
  int pulseCount = 0;
  /// Rounds of the local player that struck someone, and when the last one did (game seconds):
  /// the HUD's hit marker.
  int hitCount = 0;
  double lastHitTime = -1.0e9;

  void SetStyle(int s) { style = s; }
  void Block() { blocked = true; }
  void Unblock() { blocked = false; }
  void Hide() { hidden = true; }
  void Show() { hidden = false; }
  void Pulse();
  void OnTargetHit(double now) {
    ++hitCount;
    lastHitTime = now;
  }
  void SetAiming(bool aim) { aiming = aim; }
  /// Whether the player crouches (asked of the player controller at the rig's root).
  bool IsCrouching() const;
  void OnEnemyTargeted() { enemyTargeted = true; }
  void OnNoEnemyTargeted() { enemyTargeted = false; }

  void on_frame() override;

 private:
  mutable engine::WeakRef<engine::Entity> player_;
};

}  // namespace kit
