/*
 * Takes hits from two entry points and funnels both into apply_hit, which rejects bad, dead or
 * protected cases, records the hit for the indicator, lowers the health and then decides on death.
 * In the campaign a PlayerHit listener can make that decision; otherwise death comes at 0. Die,
 * heals and hits refresh the display through UpdateUI, and HitAngle and HitIndicatorAlpha are
 * computed from the recorded hit on demand.
 */
#include "kit/kv_player_damage.hpp"

#include "engine/audio/audio.hpp"
#include "engine/audio/sound_source.hpp"
#include "engine/engine.hpp"
#include "engine/entity.hpp"
#include "engine/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_player_controller.hpp"
#include "kit/health_bar.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace kit {

kv_PlayerDamage::kv_PlayerDamage() {
  expose_field(kHealthField, health);
  expose_field(kMaxHealthField, maxHealth);
  for (const char* name : {"player_hit_1", "player_hit_2", "player_hit_3"})
    HitsSound.push_back(engine::make_sound_clip(name, 0.4f));
}

void kv_PlayerDamage::on_create() {
  ResetSpawnProtection();
  // The clip library is how the client learns which samples the scene needs.
  engine::Audio& audio = engine::Audio::of(engine());
  for (auto& clip : HitsSound)
    if (clip) clip = audio.add_clip(clip->name(), clip->length());
}

void kv_PlayerDamage::ResetSpawnProtection() { spawn_time_ = engine().clock().game_seconds(); }

bool kv_PlayerDamage::IsSpawnProtected() const {
  // With the default 2 s, a player spawned at 10 s can be hurt from 12 s on, that moment included.
  return engine().clock().game_seconds() < spawn_time_ + static_cast<double>(SpawnProtectionTime);
}

void kv_PlayerDamage::OnEnemyDamage(float damage, glm::vec3 direction, int weaponId) {
  apply_hit(damage, direction, weaponId, {});
}

void kv_PlayerDamage::GetDamage(const weapons::DamageData& damage) {
  apply_hit(damage.Damage, damage.Direction, damage.GunID, damage.From);
}

void kv_PlayerDamage::apply_hit(float damage, glm::vec3 from, int gun_id, const std::string& attacker) {
  // A negative hit would heal and a NaN would stay in health. A hit of 0 passes, with its sound
  // and shake.
  if (!std::isfinite(damage) || damage < 0.0f) {
    engine::log::error("kv_PlayerDamage: hit of {} ignored: damage must be a number of 0 or more", damage);
    return;
  }
  if (dead_ || IsSpawnProtected()) return;

  if (!HitsSound.empty()) {
    const auto& clip = HitsSound[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(HitsSound.size())))];
    if (clip) engine::SoundSource::play_at(engine(), clip, transform().position(), HitSoundVolume);
  }
  last_hit_ = HitInfo{true, from, engine().clock().game_seconds(), damage, gun_id, attacker};
  kv_EventHub::of(engine()).LocalShake.raise(1.0f, HitShakeDuration, HitShakeIntensity, false);

  if (health > 0.0f) health -= damage;
  UpdateUI();

  if (isSinglePlayer) {
    campaign_thresholds();
  } else if (health <= 0.0f) {
    health = 0.0f;
    Die();
  }
}

void kv_PlayerDamage::campaign_thresholds() {
  // The event goes out with the new health, and listeners write their verdict into it, so it must
  // be read after raise returns. Once answered, dies alone counts, even at 0 health.
  PlayerHitEvent hit{health};
  kv_EventHub::of(engine()).PlayerHit.raise(hit);
  // A scene without a mission has nothing to fail: the player simply dies at 0.
  if (hit.answered ? hit.dies : health <= 0.0f) {
    health = 0.0f;
    Die();
  }
}

void kv_PlayerDamage::OnPickUp(int amount) {
  if (amount <= 0) {
    engine::log::warn("kv_PlayerDamage: a heal of {} ignored: it must be above 0", amount);
    return;
  }
  if (dead_) return;
  health = std::min(health + static_cast<float>(amount), maxHealth);
  UpdateUI();
  onHealthSync.invoke(health);
}

void kv_PlayerDamage::Die() {
  if (dead_) return;
  // Set before any listener runs, so a Die called again from one returns above and onDeath fires
  // once.
  dead_ = true;
  health = 0.0f;
  if (auto* bar = entity().find<kit::HealthBar>()) bar->OnDeath();
  if (auto* controller = entity().find<kv_PlayerController>()) controller->isControlable = false;
  UpdateUI();
  onDeath.invoke();
}

float kv_PlayerDamage::HitAngle() const {
  if (!last_hit_.Valid) return 0.0f;
  // Only the ground plane counts. A hit from 3 m right and 3 m ahead gives 45 degrees, and the
  // angle shifts as the player turns.
  const glm::vec3 to = last_hit_.From - transform().position();
  const glm::vec3 local = transform().inverse_transform_direction(glm::vec3(to.x, 0.0f, to.z));
  if (local.x == 0.0f && local.z == 0.0f) return 0.0f;
  return glm::degrees(std::atan2(local.x, local.z));
}

float kv_PlayerDamage::HitIndicatorAlpha() const {
  if (!last_hit_.Valid || HitIndicatorDuration <= 0.0f) return 0.0f;
  const double age = engine().clock().game_seconds() - last_hit_.Time;
  // At the default 1.5 s, a hit 0.5 s old gives about 0.67.
  return std::clamp(1.0f - static_cast<float>(age) / HitIndicatorDuration, 0.0f, 1.0f);
}

void kv_PlayerDamage::UpdateUI() {
  // Rounded up, so a player with a sliver of health never reads 0.
  if (auto* text = HealthText.get()) text->text = fmt::format("{}", static_cast<int>(std::ceil(std::max(health, 0.0f))));
  if (auto* fill = HealthFill.get()) fill->set_fill_amount(maxHealth > 0.0f ? health / maxHealth : 0.0f);
  onHealthChanged.invoke(health);
}

}  // namespace kit
