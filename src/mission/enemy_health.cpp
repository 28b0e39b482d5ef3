/*
 * Damage lowers Health, and each frame the clip is chosen from its current value alone, so raising
 * Health above 0 again brings back "Idle".
 */
#include "mission/enemy_health.hpp"

#include "engine/animation/clip_player.hpp"
#include "engine/entity.hpp"

#include <any>
#include <cmath>

namespace mission {

EnemyHealth::EnemyHealth() {
  expose_field("Health", Health);
  on_message("Damage", [this](const std::any& argument) {
    float damage = 0.0f;
    if (const auto* f = std::any_cast<float>(&argument)) damage = *f;
    else if (const auto* i = std::any_cast<int>(&argument)) damage = static_cast<float>(*i);
    else if (const auto* d = std::any_cast<double>(&argument)) damage = static_cast<float>(*d);
    // A payload of another type leaves the damage at 0. The cast drops fractions, so 12.9 takes
    // 12; NaN and infinity are skipped because they have no int value.
    if (std::isfinite(damage)) GetDamage(static_cast<int>(damage));
  });
}

void EnemyHealth::on_start() {
  anim = entity().find<engine::ClipPlayer>();
  if (!anim) anim = entity().find_below<engine::ClipPlayer>(true);
}

void EnemyHealth::on_frame() {
  engine::ClipPlayer* player = anim.get();
  if (!player) return;
  player->play(Health <= 0.0f ? "Death" : "Idle");
}

}  // namespace mission
