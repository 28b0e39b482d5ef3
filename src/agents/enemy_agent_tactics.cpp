// What the soldier decides: the calm patrol and guard, and in a fight when to hold, take cover,
// flank, walk in or chase.
#include "agents/enemy_agent.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "agents/detail/soldier_tuning.hpp"
#include "agents/enemy_bullet.hpp"
#include "agents/noise_hub.hpp"
#include "agents/perception.hpp"
#include "core/saved_keys.hpp"
#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/physics.hpp"
#include "kit/kv_layers.hpp"

#include <algorithm>
#include <cmath>

namespace agents {

using namespace detail;

// --- Decisions ---

void EnemyAgent::Enter(AgentState state, double now) {
  if (state == state_ && !entered_.empty()) return;
  state_ = state;
  state_since_ = now;
  ever_entered_ |= 1u << static_cast<unsigned>(state);
  if (entered_.size() < kStateMemory) entered_.push_back(state);
}

bool EnemyAgent::EverEntered(AgentState state) const { return (ever_entered_ & (1u << static_cast<unsigned>(state))) != 0; }

void EnemyAgent::ThinkCalm(double now) {
  crouch_ = false;
  EnemyAgent* captain = captain_.get();
  if (captain && captain->state_ != AgentState::Dead && !captain->alerted_) {
    Enter(AgentState::Follow, now);
    // Formation: pairs behind the captain, left and right, two metres apart.
    const int row = formation_slot_ / 2 + 1;
    const float side = (formation_slot_ % 2 == 0) ? -1.2f : 1.2f;
    const engine::Transform& lead = captain->transform();
    const glm::vec3 spot = lead.position() - lead.forward() * (2.0f * static_cast<float>(row)) + lead.right() * side;
    const float gap = flat_distance(Feet(), spot);
    if (gap > 0.8f) {
      // A little quicker than the captain's walk when dropped behind, so the squad closes up.
      GoTo(spot, gap > 3.0f ? settings.walk_speed * 1.3f : settings.walk_speed, now);
    } else {
      Stop();
    }
    return;
  }
  if (!patrol_.empty()) {
    Enter(AgentState::Patrol, now);
    if (now < patrol_wait_until_) {
      Stop();
      return;
    }
    GoTo(patrol_[patrol_index_], settings.walk_speed, now);
    if (Arrived(0.5f)) {
      patrol_index_ = (patrol_index_ + 1) % patrol_.size();
      patrol_wait_until_ = now + settings.patrol_pause;
      Stop();
    }
    return;
  }
  if (guard_point_) {
    Enter(AgentState::Guard, now);
    if (flat_distance(Feet(), *guard_point_) > 0.6f) {
      GoTo(*guard_point_, settings.walk_speed, now);
    } else {
      Stop();
    }
    return;
  }
  Enter(AgentState::Idle, now);
  Stop();
}

void EnemyAgent::ThinkCombat(double now) {
  engine::Entity* target = target_.get();
  // A soldier out looking keeps looking until he gets there.
  if (!sees_ && !searching_ && now - std::max(last_seen_time_, last_alert_time_) > settings.forget_seconds) {
    CalmDown(now);
    return;
  }
  const glm::vec3 target_feet = (sees_ && target) ? target->transform().position() : last_known_;
  const float distance = flat_distance(Feet(), target_feet);

  switch (state_) {
    case AgentState::InCover:
      CoverCycle(now, distance);
      return;
    case AgentState::MoveToCover:
      if (cover_ && !(sees_ && distance < 4.0f)) {
        crouch_ = false;
        GoTo(cover_->hide, settings.run_speed, now);
        if (Arrived(0.35f)) {
          Enter(AgentState::InCover, now);
          peeking_ = false;
          phase_until_ = now + 0.6;
          cover_check_at_ = now + 1.0;
        }
        return;
      }
      cover_.reset();
      break;
    case AgentState::Flank:
      if (flank_point_ && !(sees_ && distance < 6.0f)) {
        GoTo(*flank_point_, settings.run_speed, now);
        if (!Arrived(0.8f)) return;
      }
      flank_point_.reset();
      break;
    default:
      break;
  }
  crouch_ = false;

  if (sees_) {
    if (!engagement_decided_) {
      engagement_decided_ = true;
      wants_cover_ = engine().random().value() < settings.difficulty.cover_use;
      wants_flank_ = engine().random().value() < settings.difficulty.flank_chance;
    }
    // Cover is for a player who has fought back, like flanking.
    if (wants_cover_ && opposed_ && distance <= settings.engage_range + 5.0f && now >= next_cover_search_) {
      next_cover_search_ = now + 2.0;
      if (TryTakeCover(now)) return;
    }
    // Flanking too; a player who does not fight back is simply walked in on.
    if (wants_flank_ && opposed_ && distance <= settings.engage_range + 10.0f && distance >= 8.0f) {
      wants_flank_ = false;
      if (TryFlank(now, distance)) return;
    }
    // A metre's grace before a soldier in a fight gives it up to run closer; a player who stands
    // there and has never fought back is shot at from wherever the barrel has a clear line to him.
    const bool far = distance > settings.engage_range + (state_ == AgentState::Engage ? 1.0f : 0.0f);
    const bool passive = Passive(now);
    if (far && (!passive || !clear_shot_)) {
      Enter(AgentState::Chase, now);
      GoTo(target_feet, settings.run_speed, now);
    } else if (state_ == AgentState::Engage &&
               ((!clear_shot_ && distance > kBlockedCloseIn && (passive || now - blocked_since_ > kBlockedSeconds)) ||
                (passive && distance > kCloseIn && now - state_since_ > kUnopposedSeconds))) {
      // A player who stands there and has never fought back is walked in on, for a surer aim; and
      // anyone is, when the cover in front of him has stopped the soldier's barrel a while (the eye
      // sees past it, the rounds do not). From afar he runs the first of it.
      GoTo(target_feet, distance > kRunInDistance ? settings.run_speed : settings.walk_speed * 1.5f, now);
    } else {
      Enter(AgentState::Engage, now);
      Stop();
    }
    return;
  }

  // Out of sight: hunt him where he was last seen (or heard), then look around and give up.
  if (state_ == AgentState::Search) {
    Stop();
    if (now - state_since_ > 6.0) CalmDown(now);
    return;
  }
  Enter(ever_seen_ ? AgentState::Chase : AgentState::Investigate, now);
  // Out looking he goes at a run: he knows the player is somewhere about.
  GoTo(last_known_, ever_seen_ || searching_ ? settings.run_speed : settings.walk_speed * 1.3f, now);
  if (Arrived(1.0f)) Enter(AgentState::Search, now);
}

void EnemyAgent::CoverCycle(double now, float distance) {
  engine::Entity* target = target_.get();
  auto leave = [&](AgentState next) {
    cover_.reset();
    peeking_ = false;
    crouch_ = false;
    Enter(next, now);
  };
  if (!cover_ || !target) return leave(AgentState::Chase);
  if (sees_ && distance < 4.0f) return leave(AgentState::Engage);
  if (now >= cover_check_at_) {
    cover_check_at_ = now + 1.0;
    const TargetPoints points = target_points(*target);
    if (!cover_still_hides(engine::Physics::of(engine()), cover_->hide, points.head, target, kEnemyBulletLayers,
                           kEyeHeight - kCrouchDrop)) {
      // He went round it: find other cover or fight where we stand.
      next_cover_search_ = now;
      return leave(AgentState::Engage);
    }
  }
  if (!sees_ && now - last_seen_time_ > (peeking_ ? 3.0 : 10.0)) return leave(AgentState::Chase);

  if (!peeking_) {
    crouch_ = true;
    GoTo(cover_->hide, settings.walk_speed, now);
    if (!reloading_ && ammo_ <= settings.magazine / 2) StartReload(now);
    if (now >= phase_until_ && !reloading_) {
      peeking_ = true;
      phase_until_ = now + engine().random().range(2.5f, 4.0f);
    }
    return;
  }
  crouch_ = false;
  GoTo(cover_->peek, settings.walk_speed * 1.5f, now);
  if (now >= phase_until_ || ammo_ == 0) {
    peeking_ = false;
    phase_until_ = now + engine().random().range(0.8f, 1.6f);
  }
}

bool EnemyAgent::TryTakeCover(double now) {
  engine::Entity* target = target_.get();
  if (!target) return false;
  const TargetPoints points = target_points(*target);
  CoverQuery q;
  q.agent_feet = Feet();
  q.threat_eye = points.head;
  q.threat_body = points.body;
  q.target = target;
  q.max_threat_distance = settings.engage_range + 5.0f;
  q.cover_mask = engine::layer_bit(kit::kDefaultLayer);
  q.sight_mask = kEnemyBulletLayers;
  q.crouch_eye = kEyeHeight - kCrouchDrop;
  q.stand_eye = kEyeHeight;
  q.muzzle = kMuzzleHeight;
  q.radius = kRadius;
  // The places other soldiers hold or are running to, gathered once for the whole search.
  std::vector<glm::vec3> held;
  for (EnemyAgent* other : engine().find_every<EnemyAgent>())
    if (other != this && other->cover_) held.push_back(other->cover_->hide);
  q.taken = [&held](const glm::vec3& p) {
    for (const glm::vec3& h : held)
      if (flat_distance(h, p) < 1.2f) return true;
    return false;
  };
  auto found = find_cover(engine::Physics::of(engine()), q);
  if (!found) return false;
  cover_ = *found;
  peeking_ = false;
  Enter(AgentState::MoveToCover, now);
  GoTo(cover_->hide, settings.run_speed, now);
  return true;
}

bool EnemyAgent::TryFlank(double now, float distance) {
  engine::Entity* target = target_.get();
  if (!target) return false;
  const glm::vec3 t = target->transform().position();
  glm::vec3 away = Feet() - t;
  away.y = 0.0f;
  if (glm::length(away) < 1e-3f) return false;
  away = glm::normalize(away);
  const float reach = std::min(distance, 15.0f);
  const float side = engine().random().value() < 0.5f ? -1.0f : 1.0f;
  const engine::Physics& physics = engine::Physics::of(engine());
  const TargetPoints points = target_points(*target);
  for (float s : {side, -side}) {
    const float a = glm::radians(75.0f * s);
    const glm::vec3 dir(away.x * std::cos(a) - away.z * std::sin(a), 0.0f, away.x * std::sin(a) + away.z * std::cos(a));
    glm::vec3 spot = t + dir * reach;
    if (const auto* holder = engine().subsystem<AgentNavMesh>(); holder && holder->mesh()) {
      const auto on_mesh = holder->mesh()->nearest_point(spot, glm::vec3(2.0f, 2.0f, 2.0f));
      if (!on_mesh) continue;
      spot = *on_mesh;
    }
    if (!line_of_sight(physics, spot + kUp * kEyeHeight, points.body, target, kEnemyBulletLayers)) continue;
    flank_point_ = spot;
    Enter(AgentState::Flank, now);
    GoTo(spot, settings.run_speed, now);
    return true;
  }
  return false;
}

}  // namespace agents
