#pragma once
// A pooled round: flies straight, checks each frame whether the step it just made crossed a
// collider, and on a hit routes the damage by the struck collider's tag and leaves a decal or
// blood. It goes back to the pool (inactive) on its first hit or 5 seconds after it was fired.
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/physics/layers.hpp"
#include "kit/kv_layers.hpp"
#include "core/kv_team.hpp"
#include "core/bullet_data.hpp"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Trail;
struct RayHit;
}  // namespace engine

namespace kit {
class kv_ObjectPool;
}

namespace weapons {

class kv_Bullet : public engine::Component {
 public:
  /// Seconds a round flies before it gives up.
  static constexpr float kLifeTime = 5.0f;

  glm::vec3 DirectionFrom{0.0f};
  bool isNetwork = false;
  int hitCount = 0;
  int OwnGunID = 0;
  float damage = 0.0f;
  float impactForce = 0.0f;
  float maxInaccuracy = 0.0f;
  float variableInaccuracy = 0.0f;
  float speed = 0.0f;
  std::string GunName;
  glm::vec3 velocity{0.0f};
  glm::vec3 newPos{0.0f}, oldPos{0.0f};
  bool hasHit = false;
  glm::vec3 direction{0.0f};
  engine::LayerMask HittableLayers = kit::kBulletHittableLayers;
  engine::WeakRef<engine::Trail> Trail;
  std::string AIFrom;
  int AIViewID = 0;
  kit::Team AITeam = kit::Team::All;

  void SetUp(const BulletData& info);
  /// Marks the round as a bot's (after SetUp).
  void AISetUp(std::string AIname, int viewID, kit::Team aiTeam);

  void on_frame() override;

 private:
  void OnHit(const engine::RayHit& hit);
  engine::Routine LifeRoutine();

  engine::RoutineId life_ = 0;
  engine::WeakRef<kit::kv_ObjectPool> pool_;
};

}  // namespace weapons
