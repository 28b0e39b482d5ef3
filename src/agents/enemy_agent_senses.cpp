// What the soldier knows: where his eyes and barrel are, whom he sees and hears, and when he grows
// alert, starts a search or calms down again.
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
#include "kit/kv_event_hub.hpp"

#include <algorithm>
#include <cmath>

namespace agents {

using namespace detail;

// --- Senses ---

glm::vec3 EnemyAgent::Feet() const { return transform().position(); }

glm::vec3 EnemyAgent::EyePosition() const { return Feet() + kUp * (kEyeHeight - kCrouchDrop * crouch_amount_); }

glm::vec3 EnemyAgent::MuzzlePosition() const {
  if (const engine::Entity* muzzle = muzzle_.get()) return muzzle->transform().position();
  return Feet() + kUp * (kMuzzleHeight - kCrouchDrop * crouch_amount_) + transform().forward() * 0.5f;
}

engine::Entity* EnemyAgent::FindTarget(double now) {
  if (engine::Entity* t = target_.get(); t && !t->is_destroying()) return t;
  if (now < next_target_lookup_) return nullptr;
  next_target_lookup_ = now + 1.0;
  engine::Entity* player = nullptr;
  kit::kv_EventHub::of(engine()).FindMissionPlayer.raise(player);
  if (player) target_ = player;
  if (!target_) target_ = engine().find_tagged("Player");
  return target_.get();
}

void EnemyAgent::Perceive(double now, float dt) {
  engine::Entity* target = FindTarget(now);
  if (!target || !target->active_in_tree() || is_dead(*target)) {
    sees_ = false;
    had_sight_ = false;
    have_target_body_ = false;
    return;
  }
  const TargetPoints points = target_points(*target);
  if (have_target_body_) {
    const glm::vec3 v = (points.body - last_target_body_) / dt;
    target_velocity_ = glm::mix(target_velocity_, v, 0.2f);
  }
  if (glm::length(glm::vec2(target_velocity_.x, target_velocity_.z)) > kStillSpeed) moved_at_ = now;
  last_target_body_ = points.body;
  have_target_body_ = true;

  if (!alerted_ && now < next_perceive_) return;
  next_perceive_ = now + kCalmLookInterval;

  const glm::vec3 eye = EyePosition();
  const float range = settings.difficulty.sight_range * (alerted_ ? 1.25f : 1.0f);
  const float half_angle = settings.view_half_angle + (alerted_ ? 20.0f : 0.0f);
  bool sees = false;
  if (in_view_cone(eye, transform().forward(), points.body, range, half_angle, settings.close_sense)) {
    const engine::Physics& physics = engine::Physics::of(engine());
    const bool body = line_of_sight(physics, eye, points.body, target, kEnemyBulletLayers);
    sees = body || line_of_sight(physics, eye, points.head, target, kEnemyBulletLayers);
    // Only his head shows over the cover: with a player who stands there and never shoots back
    // there is time for the aimed shot at it (otherwise he goes for the middle of what he saw).
    aim_at_head_ = sees && !body && Passive(now);
    // The rifle is lower than the eye: what the eye sees past a corner the barrel may not.
    const bool was_clear = clear_shot_;
    clear_shot_ = sees && line_of_sight(physics, MuzzlePosition(), aim_at_head_ ? points.head : points.body, target,
                                        kEnemyBulletLayers);
    if (sees && !clear_shot_ && (was_clear || !had_sight_)) blocked_since_ = now;
  }
  sees_ = sees;
  if (sees_) {
    if (!had_sight_) {
      // Seeing the target again after losing him is quicker than the first surprise.
      const float reaction = settings.difficulty.reaction_time * (ever_seen_ ? 0.6f : 1.0f);
      fire_ready_time_ = now + reaction;
      if (settings.difficulty.warning_chance > 0.0f)
        warning_ = engine().random().value() < settings.difficulty.warning_chance;
    }
    // The aim keeps settling across peeks while the target stays on the same spot.
    const glm::vec3 spot = target->transform().position();
    if (!aiming_ || flat_distance(spot, aim_spot_) > 1.5f || now - last_seen_time_ > 4.0) {
      aiming_ = true;
      aim_since_ = now;
      aim_spot_ = spot;
    }
    ever_seen_ = true;
    last_seen_time_ = now;
    last_known_ = target->transform().position();
    look_at_.reset();
    if (!alerted_) BecomeAlerted(now);
  }
  had_sight_ = sees_;
}

void EnemyAgent::Hear(double now) {
  std::optional<glm::vec3> heard;
  heard_serial_ = NoiseHub::of(engine()).listen(Feet(), heard_serial_, [&](const Noise& noise) {
    const engine::Entity* source = noise.source.get();
    if (source == &entity()) return;
    const glm::vec3 d = noise.position - Feet();
    const float reach = noise.radius * settings.difficulty.hearing;
    if (glm::dot(d, d) > reach * reach) return;
    if (noise.from_player) opposed_ = true;
    glm::vec3 where = noise.position;
    // A squad mate's shots point at whom he is shooting, not at himself.
    if (source)
      if (const auto* mate = source->find<EnemyAgent>(); mate && mate->ever_seen_) where = mate->last_known_;
    heard = where;
  });
  if (!heard || sees_ || now - last_seen_time_ < kSightOverridesNoise) return;
  if (!alerted_) look_at_ = *heard;
  Alert(*heard, true);
}

void EnemyAgent::BecomeAlerted(double now) {
  alerted_ = true;
  last_alert_time_ = now;
  ShareAlert();
}

void EnemyAgent::MaybeSearch(double now) {
  if (now < search_at_ || settings.difficulty.search_after <= 0.0f) return;
  // Asked again in a second while another soldier is out looking.
  search_at_ = now + 1.0;
  engine::Entity* target = FindTarget(now);
  if (!target || !target->active_in_tree() || is_dead(*target)) return;
  const glm::vec3 at = target->transform().position();
  // The one of the calm soldiers nearest the player goes, so the player is found soon; the slot
  // says how many may be out looking at once.
  EnemyAgent* nearest = this;
  int out = 0;
  for (EnemyAgent* other : engine().find_every<EnemyAgent>()) {
    if (other == this || other->state_ == AgentState::Dead) continue;
    if (other->searching_) ++out;
    else if (!other->alerted_ && other->settings.difficulty.search_after > 0.0f &&
             flat_distance(other->Feet(), at) < flat_distance(nearest->Feet(), at))
      nearest = other;
  }
  if (out >= std::max(1, settings.difficulty.searchers)) return;
  // He has a fair idea where the player is, not the spot.
  const glm::vec2 blur = engine().random().inside_unit_circle() * 5.0f;
  nearest->searching_ = true;
  nearest->search_at_ = 1e18;
  nearest->Alert(at + glm::vec3(blur.x, 0.0f, blur.y), false);
}

void EnemyAgent::CalmDown(double now) {
  if (searching_) {
    // Found nobody: back to his post, and out again in a while.
    searching_ = false;
    search_at_ = now + settings.difficulty.search_after;
  }
  alerted_ = false;
  engagement_decided_ = false;
  wants_cover_ = false;
  wants_flank_ = false;
  cover_.reset();
  peeking_ = false;
  flank_point_.reset();
  crouch_ = false;
  Stop();
  if (!patrol_.empty()) {
    Enter(AgentState::Patrol, now);
  } else if (guard_point_) {
    Enter(AgentState::Guard, now);
  } else {
    Enter(AgentState::Idle, now);
  }
}

bool EnemyAgent::Passive(double now) const { return !opposed_ && now - moved_at_ > kStillSeconds; }

}  // namespace agents
