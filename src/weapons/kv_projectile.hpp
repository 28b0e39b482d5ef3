#pragma once
// A thrown projectile (hand grenade, incendiary, smoke): a physics object that goes off on contact
// or after a countdown of whole seconds and spawns its explosion.
#include "engine/component.hpp"
#include "engine/template.hpp"
#include "core/kv_team.hpp"
#include "core/bullet_data.hpp"

#include <glm/glm.hpp>

#include <string>

namespace weapons {

enum class ProjectileType : int { Grenade = 0, Molotov = 1, Smoke = 2 };

class kv_Projectile : public engine::Component {
 public:
  ProjectileType m_Type = ProjectileType::Grenade;
  /// Goes off on contact instead of by the countdown.
  bool OnHit = false;
  /// Seconds of countdown, counted once a second from one second after the throw.
  int TimeToExploit = 10;
  int ID = 0;
  std::string mName;
  bool isNetwork = false;
  float speed = 75.0f;
  glm::vec3 velocity{0.0f};
  glm::vec3 direction{0.0f};
  float impactForce = 0.0f;
  bool AIFrom = false;
  int AIViewID = 0;
  kit::Team AITeam = kit::Team::None;
  std::string BotName;
  engine::Template explosion;
  float damage = 0.0f;

  void SetUp(const BulletData& s);
  void AISetUp(int viewID, kit::Team team, std::string botName);
  bool exploded() const { return exploded_; }

  void on_contact(const engine::Collision& collision) override;

 private:
  engine::Routine Countdown();
  /// Spawns the explosion and sets it up by type.
  void GoOff(const glm::vec3& position, const glm::quat& rotation);

  bool exploded_ = false;
};

}  // namespace weapons
