#pragma once
// The gun arm of an arena bot's body. The client that decides for the body chooses one gun of
// `m_AIWeapons` at start, decides whether a shot may go when the agent asks, fires pooled rounds
// at the agent's target in bursts, reloads, and now and then lobs a grenade; every other client
// replays the same shots, reloads and grenades through four remote calls (checked before use: a
// gun index outside the list, or a call from anyone but the body's controller, is dropped).
#include "arena/ai_weapon.hpp"
#include "engine/object.hpp"
#include "engine/routine.hpp"
#include "engine/template.hpp"
#include "kit/bot_weapon.hpp"
#include "kit/kv_event_hub.hpp"
#include "kit/kv_networked_part.hpp"
#include "core/bullet_data.hpp"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class Animator;
class Entity;
class SoundSource;
class Transform;
}  // namespace engine

namespace arena {
class kv_AIShooterAgent;
}  // namespace arena

namespace kit {

class kv_ObjectPool;
}  // namespace kit

namespace arena {

using kit::FireReason;

class kv_AIShooterWeapon : public kit::kv_NetworkedPart, public kit::BotWeapon {
 public:
  /// Speed of a lofted throw, and how far below which a target never draws a grenade.
  static constexpr float kThrowSpeed = 15.0f;
  static constexpr float kGrenadeMinDistance = 12.0f;

  int Grenades = 3;
  float GrenadeSpeed = 50.0f;
  std::vector<AIWeapon> m_AIWeapons;
  engine::Template Grenade;
  engine::WeakRef<engine::Entity> GrenadeFirePoint;
  engine::WeakRef<engine::SoundSource> FireSource;
  int bullets = 0;
  bool canFire = true;
  double attackTime = 0.0;
  int FollowingShoots = 0;
  engine::WeakRef<arena::kv_AIShooterAgent> AI;
  engine::WeakRef<engine::Animator> Anim;
  engine::WeakRef<engine::Entity> bullet;
  engine::WeakRef<kit::kv_ObjectPool> Pooling;
  /// The chosen gun (an index into `m_AIWeapons`), -1 until chosen.
  int WeaponID = -1;
  weapons::BulletData m_BulletData;

  const AIWeapon* Weapon() const;

  // --- kit::BotWeapon ---
  void Fire(FireReason reason) override;
  engine::Transform& FirePoint() override;
  bool isFiring() const override { return isFiring_; }
  bool CanFire() const override { return canFire; }
  void SetGrenades(int grenades) override { Grenades = grenades; }

  /// A grenade throw; the network copy flies with the given velocity and facing.
  engine::Routine ThrowGrenade(bool networkCopy, glm::vec3 velocity, glm::vec3 forward);
  void FireGrenadeRPC(const glm::vec3& velocity, const glm::vec3& forward);
  /// A launch velocity of speed 15 that lands on `target` under the world's gravity (the higher of
  /// the two arcs); a target out of reach gets a throw along the flat direction, 0.7 upward.
  glm::vec3 GetVelocity(const glm::vec3& target) const;
  void RpcFire(const glm::vec3& position, const glm::vec3& look);
  /// Applies a gun index from the network: false (nothing changes) for an index outside the list.
  bool SyncAIWeapon(int index);
  engine::Routine Reload();
  engine::Routine RpcReload();
  engine::Routine PlayReloadSound();
  void OnPlayerConnected(const engine::net::RoomPlayer& player);

  void on_create() override;
  void on_enabled() override;
  void on_disabled() override;
  void on_start() override;

 private:
  void SetUpper(int state);
  void FillBulletData(bool network);
  void PlayFire(bool respect_enabled);

  bool isFiring_ = false;
  kit::EventToken enter_token_ = 0;
  bool warned_pool_ = false;
};

}  // namespace arena
