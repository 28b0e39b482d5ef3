// The soldier's rifle: when he may fire, his reloads, and the rounds he sends at the target.
#include "agents/enemy_agent.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "agents/detail/soldier_tuning.hpp"
#include "agents/enemy_bullet.hpp"
#include "agents/enemy_rules.hpp"
#include "agents/noise_hub.hpp"
#include "agents/perception.hpp"
#include "core/saved_keys.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"

#include <algorithm>
#include <cmath>

namespace agents {

using namespace detail;

// --- Gun ---

bool EnemyAgent::CanFire(double now) const {
  if (!sees_ || now < fire_ready_time_ || reloading_ || ammo_ <= 0) return false;
  // A player who stands there and has never fought back is not worth a round into the cover in
  // front of him.
  if (!clear_shot_ && Passive(now)) return false;
  switch (state_) {
    case AgentState::Engage:
    case AgentState::Search:
      break;
    case AgentState::InCover:
      // Only standing at the peek point; crouched he is hidden and cannot shoot.
      if (!peeking_ || !cover_ || flat_distance(Feet(), cover_->peek) > 0.4f || IsCrouching()) return false;
      break;
    default:
      return false;  // running (to cover, to flank, after the target) he does not shoot
  }
  const engine::Entity* target = target_.get();
  if (!target) return false;
  glm::vec3 to = target->transform().position() - Feet();
  to.y = 0.0f;
  if (glm::length(to) < 1e-3f) return true;
  const float off = std::abs(wrap_degrees(yaw_of(to) - yaw_of(transform().forward())));
  return off < 12.0f;
}

void EnemyAgent::StartReload(double now) {
  if (reloading_) return;
  reloading_ = true;
  reload_until_ = now + settings.reload_seconds;
  burst_left_ = 0;
}

void EnemyAgent::Fire(double now) {
  if (!CanFire(now)) {
    if (!sees_) burst_left_ = 0;
    return;
  }
  engine::Random& random = engine().random();
  if (burst_left_ == 0) {
    if (now < next_burst_) return;
    burst_left_ = random.range_inclusive(std::max(1, settings.burst_min), std::max(settings.burst_min, settings.burst_max));
    warning_burst_ = warning_;
    warning_ = false;
  }
  if (now < next_shot_) return;

  engine::Entity* target = target_.get();
  const TargetPoints points = target_points(*target);
  const glm::vec3 muzzle = MuzzlePosition();
  const float spread = settled_spread(settings.difficulty.spread, static_cast<float>(now - aim_since_),
                                      glm::length(glm::vec2(target_velocity_.x, target_velocity_.z)),
                                      settings.difficulty.settled_share);
  // A warning goes past him on purpose; he cannot mistake it for anything else.
  const glm::vec3 mark = aim_at_head_ ? points.head : points.body;
  const glm::vec3 aim = warning_burst_ ? warning_point(muzzle, mark, random) : mark;
  const glm::vec3 direction = spread_direction(aim - muzzle, warning_burst_ ? 0.5f : spread, random);
  EnemyBullet& round = EnemyBullet::Fire(engine(), muzzle, direction, settings.bullet_damage, settings.bullet_speed,
                                         settings.bullet_range, &entity(), settings.weapon_id);
  round.falloff = falloff_of(settings.difficulty);
  NoiseHub::of(engine()).emit(muzzle, NoiseHub::kGunshotRadius, &entity());

  ++shots_fired_;
  --ammo_;
  --burst_left_;
  last_shot_time_ = now;
  next_shot_ = now + settings.shot_interval;
  if (burst_left_ == 0) {
    next_burst_ = now + random.range(settings.burst_pause_min, settings.burst_pause_max);
    warning_burst_ = false;
  }
  // In the open he reloads where he stands; in cover he ducks first (the cover cycle reloads).
  if (ammo_ == 0 && state_ != AgentState::InCover) StartReload(now);
}

}  // namespace agents
