#pragma once
// The local player's health and everything a hit does to it: the hit sound, the hit direction for
// the HUD's damage indicator, the camera shake, the display, and in the campaign the two thresholds
// that fail the mission (5 health or less opens the fail label; 0 starts the failure sequence and
// the player dies). Heals come through OnPickUp.
//
// The health is the named field "health" (and the maximum "maxHealth"), so the player's health
// bar follows it through a RemoteFloatHealth.
#include "engine/audio/sound_clip.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui/ui_event.hpp"
#include "kit/player_receivers.hpp"
#include "kit/remote_field_source.hpp"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace kit {

class kv_PlayerDamage : public engine::Component, public kit::RemoteFieldSource, public PlayerDamageReceiver {
 public:
  /// At or below this health a campaign mission shows the fail label.
  static constexpr float kFailLabelHealth = 5.0f;
  static constexpr const char* kHealthField = "health";
  static constexpr const char* kMaxHealthField = "maxHealth";

  /// One hit, as the HUD's damage indicator reads it.
  struct HitInfo {
    bool Valid = false;
    /// World position the hit came from.
    glm::vec3 From{0.0f};
    /// Game time of the hit.
    double Time = 0.0;
    float Damage = 0.0f;
    int GunID = -1;
    /// Name of the attacker, when the hit said (bot and player rounds do).
    std::string Attacker;
  };

  kv_PlayerDamage();

  float health = 100.0f;
  float maxHealth = 100.0f;
  /// Seconds after spawning during which hits are ignored.
  float SpawnProtectionTime = 2.0f;
  /// Campaign rules (the fail thresholds); off in an arena match, where a player at 0 just dies.
  bool isSinglePlayer = true;

  /// One of these plays at the player's position on every hit.
  std::vector<engine::SoundClipRef> HitsSound;
  float HitSoundVolume = 1.0f;
  /// Seconds the damage indicator shows a hit, fading out.
  float HitIndicatorDuration = 1.5f;
  /// The view shake of a hit (duration in seconds, intensity in metres as the shaker takes it):
  /// felt, but under a degree, so a player under fire can still hold the aim on his target.
  float HitShakeDuration = 0.25f;
  float HitShakeIntensity = 0.02f;

  /// The player's display, refreshed on every change (either may be missing).
  engine::WeakRef<engine::Text> HealthText;
  engine::WeakRef<engine::Image> HealthFill;
  /// Every change of health (the display's listeners), with the new health.
  engine::UiEvent<float> onHealthChanged;
  /// A heal that the other clients of a match must hear about (none offline).
  engine::UiEvent<float> onHealthSync;
  engine::UiEvent<> onDeath;

  /// A hit by an enemy round, blast or attack: `direction` is the world position the hit came
  /// from, `weaponId` the attacker's gun (-1 unknown). Ignored while dead or spawn-protected.
  void OnEnemyDamage(float damage, glm::vec3 direction, int weaponId);
  /// A described hit (bot rounds, blasts, networked players): the same as OnEnemyDamage.
  void GetDamage(const weapons::DamageData& damage) override;
  /// Heals by `amount`, up to `maxHealth`. Ignored while dead, and for amounts of 0 or less.
  void OnPickUp(int amount);
  /// The player dies: health 0, the bar fades out at once, the controller stops.
  void Die();

  bool isDead() const { return dead_; }
  bool IsSpawnProtected() const;
  /// Starts the spawn protection again (a respawn).
  void ResetSpawnProtection();

  const HitInfo& LastHit() const { return last_hit_; }
  /// Where the last hit came from, in degrees around the player's facing: 0 ahead, 90 right,
  /// -90 left, 180 behind.
  float HitAngle() const;
  /// The damage indicator's opacity now: 1 at a hit, falling to 0 over HitIndicatorDuration.
  float HitIndicatorAlpha() const;

  /// Refreshes the display and tells the listeners.
  void UpdateUI();

  void on_create() override;

 private:
  void apply_hit(float damage, glm::vec3 from, int gun_id, const std::string& attacker);
  void campaign_thresholds();

  bool dead_ = false;
  double spawn_time_ = 0.0;
  HitInfo last_hit_;
};

}  // namespace kit
