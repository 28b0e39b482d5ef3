#pragma once
// An enemy soldier's round: flies straight, stepped by a ray each physics step. Its damage is
// raised when it is created by the level slot / 50.5, and falls with the distance it flew as its
// falloff says. Striking the player it hurts him through his
// enemy-damage entry (with where the shot came from); striking anything else it sends that object
// the message "Damage" with the damage as a float. Other enemies are never struck. A round that
// starts inside something it can strike (a muzzle at arm's length inside the player's body, or
// pushed into a wall) strikes that at once.
#include "agents/enemy_rules.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/physics/layers.hpp"
#include "kit/kv_layers.hpp"

#include <glm/glm.hpp>

namespace engine {
class Collider;
class Engine;
class Entity;
struct RayHit;
}  // namespace engine

namespace agents {

/// What enemy rounds strike: what the player's rounds strike, less the enemies' own hit boxes.
inline constexpr engine::LayerMask kEnemyBulletLayers =
    kit::kBulletHittableLayers & ~engine::layer_bit(kit::kHitBoxLayer);

class EnemyBullet : public engine::Component {
 public:
  EnemyBullet(float base_damage, const glm::vec3& direction, float speed, float range, engine::Entity* shooter,
              int weapon_id);

  /// The damage as fired, and as raised by the slot when the round was created.
  float baseDamage = 0.0f;
  float damage = 0.0f;
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float speed = 90.0f;
  float range = 150.0f;
  int weaponId = -1;
  /// Where the round was fired from (the player's damage indicator points there).
  glm::vec3 origin{0.0f};
  engine::LayerMask layerMask = kEnemyBulletLayers;
  /// How the damage falls with the distance flown (none unless the shooter says).
  DamageFalloff falloff;
  engine::WeakRef<engine::Entity> shooter;

  /// Fires a round from `origin` along `direction` (a new scene object with its tracer).
  static EnemyBullet& Fire(engine::Engine& engine, const glm::vec3& origin, const glm::vec3& direction,
                           float base_damage, float speed, float range, engine::Entity* shooter, int weapon_id);

  /// How far around its start a round looks for something it already lies in, metres.
  static constexpr float kStartRadius = 0.02f;

  /// Raises the damage by the slot and remembers where the round starts.
  void on_create() override;
  /// One ray the length of this step's flight; a hit delivers the damage and ends the round.
  void on_physics_step() override;

  bool Spent() const { return spent_; }
  float Travelled() const { return travelled_; }

 private:
  void Deliver(const engine::RayHit& hit);
  /// What the round's starting point lies in (the player before anything else), or null.
  engine::Collider* StartsInside() const;

  float travelled_ = 0.0f;
  bool checked_start_ = false;
  bool spent_ = false;
};

}  // namespace agents
