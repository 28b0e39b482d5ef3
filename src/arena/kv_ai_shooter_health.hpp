#pragma once
// The kit's bot health: takes the damage of rounds, knives and blasts (friendly fire is off in
// team modes), and when it runs out marks the body dead (its name gets the death marker), lets the
// body fall as a ragdoll, empties its health bar, and hands the death to the roster, which
// respawns the bot. The kill is announced in the kill feed. The client that decides for the body
// applies damage; another client passes its hits on to the master.
#include "engine/net/room.hpp"
#include "kit/bot_receivers.hpp"
#include "kit/kv_networked_part.hpp"
#include "kit/remote_field_source.hpp"

#include <string>

namespace arena {

class kv_AIShooterAgent;

class kv_AIShooterHealth : public kit::kv_NetworkedPart, public kit::BotDamageReceiver, public kit::RemoteFieldSource {
 public:
  static constexpr const char* kHealthField = "health";
  /// Push (m/s) the killing hit gives the falling body.
  static constexpr float kDeathPush = 2.5f;

  kv_AIShooterHealth();

  float health = 100.0f;
  float maxHealth = 100.0f;

  void GetDamage(int damage, const std::string& weaponName, glm::vec3 direction, int viewId, bool fromBot, kit::Team team,
                 bool headShot) override;
  bool IsDead() const { return dead_; }
  /// Who dealt the killing hit (for tests and the kill cam).
  const std::string& KillerName() const { return killer_name_; }

  void on_create() override;

 private:
  void Apply(int damage, const std::string& weaponName, glm::vec3 direction, int viewId, bool fromBot, kit::Team team,
             bool headShot);
  void Die(const std::string& weaponName, glm::vec3 direction, int viewId, bool fromBot, bool headShot);
  /// The body falls (here, and on a copy when the master's "RpcBotDeath" arrives).
  void Fall(glm::vec3 direction);

  bool dead_ = false;
  std::string killer_name_;
};

/// A hit box of a bot's body (tag "AI"): multiplies the damage (a head box counts a head shot)
/// and hands it to the bot's health; also names the body part the player's highlight outlines.
class kv_AIShooterHitBox : public engine::Component, public kit::BotHitBoxReceiver, public kit::EnemyMeshSource {
 public:
  explicit kv_AIShooterHitBox(float multiplier = 1.0f) : damageMultiplier(multiplier) {}

  float damageMultiplier = 1.0f;
  bool IsHead() const { return damageMultiplier > 1.0f; }

  void GetDamage(int damage, const std::string& weaponName, glm::vec3 direction, int viewId, bool fromBot,
                 kit::Team team) override;
  engine::Entity* MainMesh() const override;
};

}  // namespace arena
