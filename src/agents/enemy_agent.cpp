#include "agents/enemy_agent.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "agents/enemy_agent_health.hpp"
#include "agents/enemy_bullet.hpp"
#include "agents/enemy_rules.hpp"
#include "agents/noise_hub.hpp"
#include "agents/perception.hpp"
#include "core/saved_keys.hpp"
#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "engine/physics/capsule_mover.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/kv_event_hub.hpp"

#include <algorithm>
#include <cmath>

namespace agents {
namespace {

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kGravity = 9.81f;
/// Seconds between two looks of a calm soldier (an alerted one looks every frame).
constexpr double kCalmLookInterval = 0.2;
/// A soldier who heard a shot or a squad mate ignores noises for this long once he has seen the
/// target himself, so his own fight is not pulled about by every shot.
constexpr double kSightOverridesNoise = 1.5;
/// A player who has never fought back (no shot of his heard, no hit taken) and has stood still
/// (slower than this, metres per second) for this long (seconds) is walked in on.
constexpr float kStillSpeed = 0.5f;
constexpr double kStillSeconds = 2.0;
/// A soldier in a fight with such a player walks in after this long, to this distance (metres).
constexpr double kUnopposedSeconds = 2.0;
constexpr float kCloseIn = 8.0f;
/// A soldier whose barrel has not cleared the cover in front of the player for this long (seconds)
/// walks in, to this distance (metres).
constexpr double kBlockedSeconds = 3.0;
constexpr float kBlockedCloseIn = 2.0f;
/// Walking in on the player, he runs while farther than this (metres).
constexpr float kRunInDistance = 20.0f;

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

float yaw_of(const glm::vec3& direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }

float wrap_degrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

bool is_dead(const engine::Entity& target) {
  const auto* damage = target.find<kit::kv_PlayerDamage>();
  return damage && damage->isDead();
}

}  // namespace

EnemyAgent::EnemyAgent(SoldierSettings soldier) : settings(std::move(soldier)) {
  on_message("PlayDeathAnimation", [this](const std::any&) { OnDeathAnimation(); });
}

// --- Orders ---

void EnemyAgent::SetPatrolRoute(std::vector<glm::vec3> route) {
  patrol_ = std::move(route);
  patrol_index_ = 0;
  if (!patrol_.empty()) guard_point_.reset();
}

void EnemyAgent::SetGuardPoint(const glm::vec3& point) {
  guard_point_ = point;
  patrol_.clear();
}

void EnemyAgent::SetSquad(const std::vector<engine::WeakRef<EnemyAgent>>& members) {
  squad_.clear();
  int slot = 0;
  for (const auto& ref : members) {
    EnemyAgent* member = ref.get();
    if (!member || member == this) continue;
    member->captain_ = this;
    member->formation_slot_ = slot++;
    squad_.push_back(ref);
  }
}

std::vector<EnemyAgent*> EnemyAgent::Squad() const {
  std::vector<EnemyAgent*> out;
  for (const auto& ref : squad_)
    if (EnemyAgent* member = ref.get(); member && member->state_ != AgentState::Dead) out.push_back(member);
  return out;
}

// --- Events ---

void EnemyAgent::OnHit(const glm::vec3& from_position) {
  if (state_ == AgentState::Dead) return;
  const double now = engine().clock().game_seconds();
  opposed_ = true;
  if (!sees_) look_at_ = from_position;
  Alert(from_position, true);
  // Caught in the open, a soldier who uses cover at all thinks of it now.
  if (!cover_ && state_ == AgentState::Engage &&
      engine().random().value() < std::min(1.0f, settings.difficulty.cover_use + 0.3f)) {
    wants_cover_ = true;
    next_cover_search_ = now;
  }
}

void EnemyAgent::Alert(const glm::vec3& position, bool share_with_squad) {
  if (state_ == AgentState::Dead) return;
  const double now = engine().clock().game_seconds();
  const bool was_alerted = alerted_;
  if (!sees_) last_known_ = position;
  last_alert_time_ = now;
  if (!was_alerted) {
    alerted_ = true;
    if (share_with_squad) ShareAlert();
  }
}

void EnemyAgent::ShareAlert() {
  std::vector<EnemyAgent*> group = Squad();
  if (EnemyAgent* captain = captain_.get()) {
    group.push_back(captain);
    for (EnemyAgent* mate : captain->Squad()) group.push_back(mate);
  }
  for (EnemyAgent* mate : group)
    if (mate != this && !mate->alerted_) mate->Alert(last_known_, false);
}

void EnemyAgent::ResetPose() {
  crouch_ = false;
  crouch_amount_ = 0.0f;
  if (engine::Entity* upper = upper_body_.get()) upper->transform().local_position = upper_body_rest_;
}

// --- Lifecycle ---

void EnemyAgent::on_create() {
  mover_ = entity().find<engine::CapsuleMover>();
  animator_ = entity().find_below<engine::Animator>(true);
  if (engine::Entity* upper = entity().find_child(kUpperBodyName)) {
    upper_body_ = upper;
    upper_body_rest_ = upper->transform().local_position;
  } else {
    for (engine::Entity* child : entity().children())
      if (engine::Entity* found = child->find_child(kUpperBodyName)) {
        upper_body_ = found;
        upper_body_rest_ = found->transform().local_position;
        break;
      }
  }
  // The muzzle sits deep in the body's tree; a breadth-first look finds it.
  std::vector<engine::Entity*> open{&entity()};
  while (!open.empty() && !muzzle_) {
    engine::Entity* o = open.front();
    open.erase(open.begin());
    if (o->name == kMuzzleName) muzzle_ = o;
    for (engine::Entity* child : o->children()) open.push_back(child);
  }
  NoiseHub& hub = NoiseHub::of(engine());
  heard_serial_ = hub.last_serial();
}

void EnemyAgent::on_start() {
  ammo_ = settings.magazine;
  home_yaw_ = yaw_of(transform().forward());
  stuck_check_position_ = Feet();
  const double now = engine().clock().game_seconds();
  if (settings.difficulty.search_after > 0.0f)
    search_at_ = now + settings.difficulty.search_after * engine().random().range(0.85f, 1.15f);
  if (!patrol_.empty()) {
    Enter(AgentState::Patrol, now);
  } else if (guard_point_) {
    Enter(AgentState::Guard, now);
  } else {
    Enter(AgentState::Idle, now);
  }
}

void EnemyAgent::on_frame() {
  if (state_ == AgentState::Dead) return;
  const float dt = engine().clock().frame_seconds();
  if (!(dt > 0.0f)) return;  // paused
  const double now = engine().clock().game_seconds();

  if (reloading_ && now >= reload_until_) {
    reloading_ = false;
    ammo_ = settings.magazine;
  }
  Perceive(now, dt);
  Hear(now);
  if (!alerted_) MaybeSearch(now);
  if (alerted_) {
    ThinkCombat(now);
  } else {
    ThinkCalm(now);
  }
  Fire(now);
  Move(dt, now);
  Face(dt, now);
  Pose(dt);
  Animate(now);
}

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

// --- Movement ---

void EnemyAgent::GoTo(const glm::vec3& goal, float speed, double now) {
  move_speed_ = speed;
  if (has_goal_ && glm::length(goal - goal_) < 0.75f && now < replan_at_) {
    goal_ = goal;
    if (!route_.empty()) route_.back() = glm::vec3(goal.x, route_.back().y, goal.z);
    return;
  }
  goal_ = goal;
  has_goal_ = true;
  route_ = plan_route(engine(), Feet(), goal);
  route_index_ = 0;
  replan_at_ = now + (speed > settings.walk_speed * 1.2f ? 1.0 : 3.0);
}

void EnemyAgent::Stop() {
  has_goal_ = false;
  route_.clear();
  route_index_ = 0;
}

bool EnemyAgent::Arrived(float tolerance) const {
  return has_goal_ && flat_distance(Feet(), goal_) <= tolerance && std::abs(Feet().y - goal_.y) < 1.5f;
}

void EnemyAgent::Move(float dt, double now) {
  glm::vec3 horizontal(0.0f);
  if (has_goal_) {
    const glm::vec3 feet = Feet();
    while (route_index_ < route_.size() && route_index_ + 1 < route_.size() &&
           flat_distance(feet, route_[route_index_]) < 0.3f)
      ++route_index_;
    const glm::vec3 next = route_index_ < route_.size() ? route_[route_index_] : goal_;
    glm::vec3 to = next - feet;
    to.y = 0.0f;
    const float length = glm::length(to);
    if (length > 0.05f) {
      // Slow down on the last stretch so he stops on the spot instead of circling it.
      const bool last = route_index_ + 1 >= route_.size();
      const float speed = last ? std::min(move_speed_, length / std::max(dt, 1e-4f)) : move_speed_;
      horizontal = to / length * speed;
    }
  }
  velocity_ = horizontal;

  if (engine::CapsuleMover* mover = mover_.get(); mover && mover->in_world()) {
    vertical_speed_ = mover->is_grounded() ? -1.0f : vertical_speed_ - kGravity * dt;
    mover->move((horizontal + kUp * vertical_speed_) * dt);
  } else {
    transform().set_position(Feet() + horizontal * dt);
  }

  // Stuck against something the route did not know about: plan again, and after a few tries
  // take the place he reached as good enough.
  if (now >= stuck_check_at_) {
    const bool trying = has_goal_ && glm::length(horizontal) > 0.5f;
    if (trying && flat_distance(Feet(), stuck_check_position_) < 0.3f) {
      replan_at_ = 0.0;
      if (++stuck_count_ >= 3) {
        goal_ = Feet();
        stuck_count_ = 0;
      }
    } else {
      stuck_count_ = 0;
    }
    stuck_check_position_ = Feet();
    stuck_check_at_ = now + 1.0;
  }
}

void EnemyAgent::Face(float dt, double now) {
  std::optional<float> desired;
  engine::Entity* target = target_.get();
  const bool fighting = alerted_ && (state_ == AgentState::Engage || state_ == AgentState::Search ||
                                     (state_ == AgentState::InCover && peeking_));
  if (fighting && target && (sees_ || state_ != AgentState::Search)) {
    const glm::vec3 to = (sees_ ? target->transform().position() : last_known_) - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  } else if (glm::length(velocity_) > 0.1f) {
    desired = yaw_of(velocity_);
  } else if (look_at_) {
    const glm::vec3 to = *look_at_ - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  } else if (state_ == AgentState::Search) {
    desired = yaw_of(transform().forward()) + 90.0f * dt;  // turns on the spot, looking round
  } else if (state_ == AgentState::Guard && guard_point_ && flat_distance(Feet(), *guard_point_) <= 0.6f) {
    desired = home_yaw_ + 50.0f * static_cast<float>(std::sin(now * 0.8));
  } else if (alerted_ && state_ == AgentState::InCover && target) {
    const glm::vec3 to = target->transform().position() - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  }
  if (!desired) return;
  const float current = yaw_of(transform().forward());
  const float delta = wrap_degrees(*desired - current);
  const float step = settings.turn_speed * dt;
  const float turn = std::clamp(delta, -step, step);
  transform().set_rotation(glm::angleAxis(glm::radians(current + turn), kUp));
  if (look_at_ && std::abs(delta) < 5.0f && glm::length(velocity_) <= 0.1f && !alerted_) look_at_.reset();
}

void EnemyAgent::Pose(float dt) {
  const float target = crouch_ ? 1.0f : 0.0f;
  const float step = 5.0f * dt;
  crouch_amount_ = std::abs(target - crouch_amount_) <= step ? target : crouch_amount_ + (target > crouch_amount_ ? step : -step);
  if (engine::Entity* upper = upper_body_.get())
    upper->transform().local_position = upper_body_rest_ - kUp * (kCrouchDrop * crouch_amount_);
}

void EnemyAgent::Animate(double now) {
  engine::Animator* animator = animator_.get();
  if (!animator || !animator->has_controller()) return;
  const char* state = "Idle";
  const float speed = glm::length(velocity_);
  if (reloading_) {
    state = "Reload";
  } else if (now - last_shot_time_ < 0.12) {
    state = "Fire";
  } else if (IsCrouching()) {
    state = "Crouch";
  } else if (speed > settings.walk_speed * 1.2f) {
    state = "Run";
  } else if (speed > 0.1f) {
    state = "Walk";
  } else if (alerted_ && sees_) {
    state = "Aim";
  }
  if (!animator->is_in_state(state)) animator->cross_fade(state, 0.12f);
}

// --- Death ---

void EnemyAgent::OnDeathAnimation() {
  const double now = engine().clock().game_seconds();
  ResetPose();
  Stop();
  velocity_ = glm::vec3(0.0f);
  Enter(AgentState::Dead, now);
  if (engine::Animator* animator = animator_.get(); animator && animator->has_controller()) animator->play("Death");
  entity().notify("OnAIDeath");
  if (death_counted_) return;
  death_counted_ = true;
  engine::Prefs& prefs = engine().prefs();
  core::keys::kTempKills.write(prefs, core::keys::kTempKills.read(prefs) + 1);
  core::keys::kEnemyKilled.write(prefs, core::keys::kEnemyKilled.read(prefs) + 1);
}

}  // namespace agents
