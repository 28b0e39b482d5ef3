#include "mission/enemy_health.hpp"

#include "engine/animation/animation.hpp"
#include "engine/game_object.hpp"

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
    if (std::isfinite(damage)) GetDamage(static_cast<int>(damage));
  });
}

void EnemyHealth::start() {
  anim = game_object().get_component<engine::Animation>();
  if (!anim) anim = game_object().get_component_in_children<engine::Animation>(true);
}

void EnemyHealth::update() {
  engine::Animation* player = anim.get();
  if (!player) return;
  player->play(Health <= 0.0f ? "Death" : "Idle");
}

}  // namespace mission
