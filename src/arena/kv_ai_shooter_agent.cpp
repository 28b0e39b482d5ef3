/*
 * Drives one bot fighter from frame to frame: it senses enemies, picks a target, plans a route,
 * then aims, fires, walks, turns and animates. The costly part, Think, runs at intervals, and its
 * results stay in fields such as target_, sees_target_, route_ and aim_since_ that the cheaper
 * per-frame steps read. Other code feeds it through Init, ApplyIdentity, OnHit, OnShotFired,
 * OnDeath and SetAimedTarget. Init has to come before the first useful frame, and after death
 * on_frame does nothing more. Candidates come from the networked players and from the bot roster,
 * and are compared by their topmost entity.
 */
#include "arena/kv_ai_shooter_agent.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "agents/enemy_rules.hpp"
#include "agents/perception.hpp"
#include "engine/animation/animator.hpp"
#include "engine/engine.hpp"
#include "engine/physics/physics.hpp"
#include "kit/bot_roster.hpp"
#include "kit/bot_skill.hpp"
#include "kit/bot_weapon.hpp"
#include "arena/kv_ai_shooter_health.hpp"
#include "kit/kv_layers.hpp"
#include "kit/kv_player_damage.hpp"
#include "kit/networked_players.hpp"
#include "kit/player_receivers.hpp"

#include <algorithm>
#include <cmath>

namespace arena {
namespace {

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
/// Only level geometry hides a fighter; bodies do not.
constexpr engine::LayerMask kSightLayers = engine::layer_bit(kit::kDefaultLayer);
/// Candidates checked with a ray per look, nearest first.
constexpr int kRaysPerLook = 3;
/// Anyone this close is noticed whatever way the bot faces.
constexpr float kCloseSense = 7.0f;
constexpr float kViewHalfAngle = 80.0f;
/// A bot at or below this share of its health looks for cover.
constexpr float kHurtShare = 0.45f;
// Seconds between two stuck checks in Move; a bot with a goal that covered 0.3 or less on the
// ground in that time drops its route.
constexpr double kProgressInterval = 1.0;

float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
// Zero along +z and 90 along +x, the angle Face turns into a rotation about kUp. A direction with
// no horizontal part gives a meaningless 0, so callers test its length first.
float yaw_of(const glm::vec3& d) { return glm::degrees(std::atan2(d.x, d.z)); }
// Turns the difference of two yaws into the shorter way round: 350 becomes -10, and -340 becomes
// 20.
float wrap_degrees(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

// Climbs to the topmost parent, so that a target found through a child such as an aim point still
// compares equal to the one found through its body.
engine::Entity& root_of(engine::Entity& e) {
  engine::Entity* r = &e;
  while (r->parent()) r = r->parent();
  return *r;
}

// The name marker is tested first, then the bot's own state, then the player's damage state. An
// entity with none of the three counts as alive.
bool is_dead_body(const engine::Entity& root) {
  if (root.name.find(kv_AIShooterAgent::kDeadMarker) != std::string::npos) return true;
  if (const auto* agent = root.find<kv_AIShooterAgent>()) return agent->IsDead();
  if (const auto* damage = root.find<kit::kv_PlayerDamage>()) return damage->isDead();
  return false;
}

/// The point a fighter is shot at: a bot's aim point, a player's chest.
glm::vec3 aim_point_of(const engine::Entity& root) {
  if (const auto* agent = root.find<kv_AIShooterAgent>())
    if (const engine::Transform* aim = agent->AimTarget()) return aim->position();
  return root.transform().position() + kUp * 1.2f;
}

}  // namespace

// Falls back to the bot's own transform when the aim child is absent or destroyed, so the result
// is never null; Candidates and Roam dereference it unchecked.
engine::Transform* kv_AIShooterAgent::AimTarget() const {
  engine::Entity* aim = aim_target_.get();
  return aim ? &aim->transform() : &entity().transform();
}

void kv_AIShooterAgent::on_create() {
  if (engine::Entity* aim = entity().find_child(kAimTargetName)) aim_target_ = aim;
  animator_ = entity().find_below<engine::Animator>(true);
  weapon_ = entity().find<kit::BotWeapon>();
  // BotWeapon is an interface, so its component is kept beside it; the methods test both before
  // calling the weapon.
  if (weapon_) weapon_component_ = dynamic_cast<engine::Component*>(weapon_);
  // Looks are spread over the interval so that a roster of bots does not think in one frame.
  const double now = engine().clock().game_seconds();
  // A bot with view identifier 5 starts 5/16 of an interval late, one with 21 as well, since 21 %
  // 16 is 5.
  next_think_ = now + kThinkInterval * static_cast<double>(ViewID() % 16) / 16.0;
  last_moved_time_ = now;
  last_shot_time_ = now;
  progress_point_ = Feet();
  progress_check_at_ = now + kProgressInterval;
}

// Takes effect once, and on_frame waits for it. AIName and Skill have to be set beforehand: the
// grenade count is read from the skill here and not again. An empty AIName leaves the entity's
// name as it is.
void kv_AIShooterAgent::Init() {
  if (initialized_) return;
  initialized_ = true;
  if (!AIName.empty()) entity().name = AIName;
  if (weapon_ && weapon_component_) weapon_->SetGrenades(kit::bot_skill_profile(Skill).grenades);
  const double now = engine().clock().game_seconds();
  last_moved_time_ = now;
  last_shot_time_ = now;
}

void kv_AIShooterAgent::ApplyIdentity(const std::string& name, kit::Team team) {
  AIName = name;
  AITeam = team;
  entity().name = name;
}

// Forgets a target that has died or been destroyed without waiting for the next look. last_known_
// and last_seen_time_ stay as they were.
void kv_AIShooterAgent::CheckTargets() {
  engine::Entity* target = target_.get();
  if (target && !is_dead_body(*target)) return;
  target_.reset();
  sees_target_ = false;
}

void kv_AIShooterAgent::OnHit(const glm::vec3& from) {
  if (dead_) return;
  // Read in three places: for 2 seconds it helps ChooseTarget notice someone near this point, for
  // 3 seconds PlanMovement may walk there, and Face turns to it whenever there is nothing better
  // to look at.
  hit_from_ = from;
  hit_time_ = engine().clock().game_seconds();
  // Someone is shooting at it: look now, not at the next turn of its looks.
  if (!sees_target_) next_think_ = hit_time_;
}

void kv_AIShooterAgent::OnDeath() {
  if (dead_) return;
  // Set before anything else so that a second call returns early and does not restart the
  // animation. It also stops on_frame, whose Animate would otherwise fade out of "Death".
  dead_ = true;
  has_goal_ = false;
  route_.clear();
  velocity_ = glm::vec3(0.0f);
  target_.reset();
  sees_target_ = false;
  if (engine::Animator* animator = animator_.get(); animator && animator->has_controller()) animator->play("Death");
}

void kv_AIShooterAgent::OnShotFired() {
  last_shot_time_ = engine().clock().game_seconds();
  ++shots_fired_;
}

// Sets the aim from outside without touching target_. On a bot that thinks here, the next look
// works out sees_target_ afresh and may overwrite this.
void kv_AIShooterAgent::SetAimedTarget(const glm::vec3& point, bool sees) {
  target_point_ = point;
  aimed_point_ = point;
  sees_target_ = sees;
}

float kv_AIShooterAgent::TargetDistance() const { return glm::distance(Feet(), target_point_); }

bool kv_AIShooterAgent::playerInFront() const {
  const glm::vec3 to = target_point_ - Feet();
  // A target straight above or below has no usable yaw and counts as in front.
  if (glm::length(glm::vec2(to.x, to.z)) < 1e-3f) return true;
  // Wrapping matters across the half turn: facing 170 with the target at -175 gives -345, which
  // wraps to 15 and is in front.
  return std::abs(wrap_degrees(yaw_of(to) - yaw_of(transform().forward()))) < 30.0f;
}

kit::BotRoster* kv_AIShooterAgent::Roster() const {
  // The component tells whether the cached roster can still be used. While none is found, each
  // call searches again.
  if (roster_ && roster_component_) return roster_;
  roster_ = kit::BotRoster::Find(engine());
  roster_component_ = dynamic_cast<engine::Component*>(roster_);
  return roster_;
}

glm::vec3 kv_AIShooterAgent::Feet() const { return transform().position(); }
glm::vec3 kv_AIShooterAgent::Eye() const { return Feet() + kUp * kEyeHeight; }

void kv_AIShooterAgent::on_frame() {
  if (!initialized_ || dead_) return;
  const engine::net::NetObject* view = NetView();
  // Only the side that controls the networked object runs the bot; a bot with no network view runs
  // locally.
  if (view && !view->is_controlled_here()) return;
  const float dt = engine().clock().frame_seconds();
  // Move divides by dt, so a paused frame must stop here; written this way, the test rejects NaN
  // too.
  if (!(dt > 0.0f)) return;
  const double now = engine().clock().game_seconds();
  // The order matters: Think settles the target, Aim refreshes its point, and Shoot uses that
  // point. Shoot runs before Move, so its spread depends on the previous frame's velocity, while
  // Face and Animate see the new one.
  if (now >= next_think_) Think(now);
  Aim(now);
  Shoot(now);
  Move(dt, now);
  Face(dt);
  Animate(now);
}

// --- Senses ---

std::vector<kv_AIShooterAgent::Candidate> kv_AIShooterAgent::Candidates() const {
  std::vector<Candidate> out;
  const float range = kit::bot_skill_profile(Skill).sight_range;
  const glm::vec3 feet = Feet();
  const bool one_team = isOneTeamMode();
  for (kit::NetworkedPlayer* player : kit::NetworkedPlayers::of(engine()).live()) {
    auto* component = dynamic_cast<engine::Component*>(player);
    if (!component) continue;
    engine::Entity& root = root_of(component->entity());
    if (is_dead_body(root)) continue;
    // Outside one-team mode, teammates and players who have not joined a team are no targets.
    if (!one_team && (player->PlayerTeam() == AITeam || player->PlayerTeam() == kit::Team::None)) continue;
    const glm::vec3 point = aim_point_of(root);
    const float d = glm::distance(feet, point);
    if (d <= range) out.push_back({&root, point, d});
  }
  if (kit::BotRoster* roster = Roster()) {
    for (engine::Transform* aim : roster->GetOtherBots(*AimTarget(), AITeam)) {
      engine::Entity& root = root_of(aim->entity());
      // For bots the team choice is left to GetOtherBots; here the bot only makes sure not to
      // target itself.
      if (&root == &entity()) continue;
      const glm::vec3 point = aim->position();
      const float d = glm::distance(feet, point);
      if (d <= range) out.push_back({&root, point, d});
    }
  }
  // ChooseTarget depends on this order: it stops at the first candidate that is too far and spends
  // its rays on the nearest.
  std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  return out;
}

bool kv_AIShooterAgent::CanSee(const Candidate& c) const {
  return agents::line_of_sight(engine::Physics::of(engine()), Eye(), c.point, c.root, kSightLayers);
}

void kv_AIShooterAgent::Think(double now) {
  next_think_ = now + kThinkInterval;
  std::vector<Candidate> candidates = Candidates();
  ChooseTarget(now, candidates);
  PlanMovement(now);
}

void kv_AIShooterAgent::ChooseTarget(double now, std::vector<Candidate>& candidates) {
  const kit::BotSkillProfile& profile = kit::bot_skill_profile(Skill);
  engine::Entity* current = target_.get();
  const Candidate* current_c = nullptr;
  for (const Candidate& c : candidates)
    if (c.root == current) current_c = &c;
  // A living target missing from the candidates, for instance out of sight range, is still
  // remembered until kChaseSeconds have passed since it was last seen.
  if (current && !current_c && (is_dead_body(*current) || now - last_seen_time_ > kChaseSeconds)) {
    target_.reset();
    current = nullptr;
  }
  if (current_c) {
    sees_target_ = CanSee(*current_c);
    if (sees_target_) {
      last_known_ = current->transform().position();
      last_seen_time_ = now;
      target_point_ = current_c->point;
    }
  } else {
    sees_target_ = false;
  }

  // A visible target is held for at least switch_delay after it was chosen; a hidden or absent one
  // may be replaced at once.
  const bool may_switch = !current || !sees_target_ || now - target_since_ >= profile.switch_delay;
  if (!may_switch) return;
  const bool hit_lately = hit_from_ && now - hit_time_ < 2.0;
  int rays = 0;
  for (const Candidate& c : candidates) {
    if (c.root == current) continue;
    // A bot with a visible target changes only for one clearly closer.
    if (current_c && sees_target_ && c.distance > current_c->distance * 0.7f) break;
    const bool noticed = agents::in_view_cone(Eye(), transform().forward(), c.point, profile.sight_range,
                                              kViewHalfAngle, kCloseSense) ||
                         (hit_lately && glm::distance(*hit_from_, c.point) < 4.0f);
    if (!noticed) continue;
    // Only noticed candidates use up the budget, so the fourth noticed one ends the look. The ray
    // spent on the current target is not counted.
    if (++rays > kRaysPerLook) break;
    if (!CanSee(c)) continue;
    // Seeing a new enemy in the middle of a fight is quicker than the first surprise.
    const bool fighting = now - last_seen_time_ < 2.0;
    target_ = c.root;
    sees_target_ = true;
    target_since_ = now;
    // Has to come after fighting is worked out from the old value, or every new enemy would count
    // as met in mid-fight.
    last_seen_time_ = now;
    last_known_ = c.root->transform().position();
    target_point_ = c.point;
    aim_since_ = now;
    // With a reaction time of 0.5, the bot may fire 0.5 seconds after a first surprise but 0.3
    // seconds after a switch in a fight.
    fire_ready_time_ = now + profile.reaction_time * (fighting ? 0.6f : 1.0f);
    return;
  }
}

// --- Decisions ---

bool kv_AIShooterAgent::TryCover(double now) {
  engine::Entity* target = target_.get();
  if (!target || now < next_cover_search_) return false;
  // Set before the search, so a failed search also has to wait 3 seconds before the next.
  next_cover_search_ = now + 3.0;
  const agents::TargetPoints points = agents::target_points(*target);
  agents::CoverQuery q;
  q.agent_feet = Feet();
  q.threat_eye = points.head;
  q.threat_body = points.body;
  q.target = target;
  q.search_radius = 10.0f;
  q.max_threat_distance = EngageRange + 10.0f;
  q.cover_mask = kSightLayers;
  q.sight_mask = kSightLayers;
  auto found = agents::find_cover(engine::Physics::of(engine()), q);
  if (!found) return false;
  cover_ = *found;
  arrived_at_cover_ = false;
  GoTo(cover_->hide, RunSpeed, now);
  return true;
}

// Tries the choices in order of urgency: stay with chosen cover, fight a visible target, hunt a
// lost one, go where a shot came from, roam. The first that applies sets the goal.
void kv_AIShooterAgent::PlanMovement(double now) {
  const auto* health = entity().find<kv_AIShooterHealth>();
  const bool hurt = health && health->health <= health->maxHealth * kHurtShare;
  // Any moment when the weapon cannot fire is treated as reloading.
  const bool reloading = weapon_ && weapon_component_ && !weapon_->CanFire();

  if (cover_) {
    // Cover is left once the bot has arrived, its stay is over and the weapon can fire again;
    // losing the target ends it at once.
    const bool done = arrived_at_cover_ && now >= cover_until_ && !reloading;
    if (!done && target_) {
      // Repeated on each look. After arrival Move simply ends the goal again, and
      // arrived_at_cover_ keeps the stay from being drawn anew.
      GoTo(cover_->hide, RunSpeed, now);
      return;
    }
    cover_.reset();
  }
  engine::Entity* target = target_.get();
  if (target && sees_target_) {
    if ((hurt || reloading) && TryCover(now)) return;
    const glm::vec3 to = target->transform().position() - Feet();
    const float distance = glm::length(glm::vec2(to.x, to.z));
    if (distance > EngageRange) {
      GoTo(target->transform().position(), RunSpeed, now);
      return;
    }
    // Strafe across the line of fire, now one way, now the other; back off when too close.
    if (now >= strafe_until_) {
      strafe_side_ = engine().random().value() < 0.5f ? -1.0f : 1.0f;
      strafe_until_ = now + engine().random().range(0.8f, 2.0f);
    }
    glm::vec3 along = distance > 1e-3f ? glm::vec3(to.x, 0.0f, to.z) / distance : transform().forward();
    // The direction to the target turned a quarter on the ground. With the target along +z and
    // strafe_side_ 1, the step is (2.5, 0, 0), or (2.5, 0, -2) when too close.
    glm::vec3 side(along.z * strafe_side_, 0.0f, -along.x * strafe_side_);
    glm::vec3 step = side * 2.5f;
    if (distance < CloseRange) step -= along * 2.0f;
    // Written directly instead of through GoTo, which would keep the old route for a goal less
    // than 1 away; this one is renewed on each look.
    route_ = {Feet() + step};
    route_index_ = 0;
    goal_ = route_.back();
    has_goal_ = true;
    speed_ = StrafeSpeed;
    return;
  }
  if (target) {
    // Lost from sight: hunt it where it was last seen, then give up.
    GoTo(last_known_, RunSpeed, now);
    if (flat_distance(Feet(), last_known_) < 1.5f) target_.reset();
    return;
  }
  if (hit_from_ && now - hit_time_ < 3.0) {
    GoTo(*hit_from_, RunSpeed, now);
    return;
  }
  Roam(now);
}

void kv_AIShooterAgent::Roam(double now) {
  // GoTo sets replan_at_ 2 seconds ahead, so a roam planned at 20 is kept until 30 unless the bot
  // arrives or gets stuck first.
  if (has_goal_ && now < replan_at_ + 8.0) return;
  const auto* holder = engine().subsystem<agents::AgentNavMesh>();
  const engine::NavMesh* mesh = holder ? holder->mesh() : nullptr;
  std::optional<glm::vec3> goal;
  // Most roams head for somewhere near an enemy (a bot knows roughly where the fight is); the
  // rest wander, so that the fights move about the level.
  std::vector<glm::vec3> enemies;
  if (kit::BotRoster* roster = Roster())
    for (engine::Transform* aim : roster->GetOtherBots(*AimTarget(), AITeam)) enemies.push_back(aim->position());
  for (kit::NetworkedPlayer* player : kit::NetworkedPlayers::of(engine()).live())
    if (isOneTeamMode() || (player->PlayerTeam() != AITeam && player->PlayerTeam() != kit::Team::None))
      enemies.push_back(player->PlayerPosition());
  engine::Random& random = engine().random();
  if (mesh) {
    // With enemies known, 70% of roams go near one, 9% anywhere on the mesh and 21% within 30 of
    // the bot.
    if (!enemies.empty() && random.value() < 0.7f) {
      const glm::vec3 near = enemies[static_cast<std::size_t>(random.range(0, static_cast<int>(enemies.size())))];
      goal = mesh->random_point_near(near, 12.0f, random);
    } else {
      goal = random.value() < 0.3f ? mesh->random_point(random) : mesh->random_point_near(Feet(), 30.0f, random);
    }
  }
  // Reached without a mesh, or when it offered no point: pick a spot within 15 on the level of the
  // feet.
  if (!goal) {
    const glm::vec2 d = random.inside_unit_circle() * 15.0f;
    goal = Feet() + glm::vec3(d.x, 0.0f, d.y);
  }
  GoTo(*goal, RunSpeed, now);
}

void kv_AIShooterAgent::GoTo(const glm::vec3& goal, float speed, double now) {
  speed_ = speed;
  // The goal is compared with the one last planned for, so small shifts add up: moves of 0.4 a
  // look keep the route at 0.4 and 0.8 and replan at 1.2. The speed above changes even when the
  // route is kept.
  if (has_goal_ && glm::distance(goal, goal_) < 1.0f && now < replan_at_) return;
  goal_ = goal;
  has_goal_ = true;
  route_ = agents::plan_route(engine(), Feet(), goal);
  route_index_ = 0;
  replan_at_ = now + 2.0;
}

// --- Aim and fire ---

void kv_AIShooterAgent::Aim(double now) {
  if (!sees_target_) return;
  // Follows the target each frame, since looks are too far apart to track a moving enemy.
  if (engine::Entity* target = target_.get()) target_point_ = aim_point_of(*target);
}

void kv_AIShooterAgent::Shoot(double now) {
  if (!sees_target_ || now < fire_ready_time_ || !weapon_ || !weapon_component_) return;
  const glm::vec3 muzzle = weapon_->FirePoint().position();
  const float spread = agents::settled_spread(kit::bot_skill_profile(Skill).spread, static_cast<float>(now - aim_since_),
                                              glm::length(glm::vec2(velocity_.x, velocity_.z)));
  const glm::vec3 to = target_point_ - muzzle;
  const float distance = glm::length(to);
  // The direction is scattered, then stretched back to the target's distance. At nearly zero
  // distance the division would fail, so the point itself is used.
  aimed_point_ = distance > 1e-3f
                     ? muzzle + agents::spread_direction(to / distance, spread, engine().random()) * distance
                     : target_point_;
  const bool running = glm::length(velocity_) > StrafeSpeed * 1.2f;
  weapon_->Fire(running ? kit::FireReason::OnMove : kit::FireReason::Normal);
}

// --- Movement ---

void kv_AIShooterAgent::Move(float dt, double now) {
  const glm::vec3 feet = Feet();
  velocity_ = glm::vec3(0.0f);
  if (has_goal_) {
    while (route_index_ + 1 < route_.size() && flat_distance(feet, route_[route_index_]) < 0.3f) ++route_index_;
    // An empty route means walking straight to the goal, which then also counts as the last point.
    const glm::vec3 next = route_index_ < route_.size() ? route_[route_index_] : goal_;
    glm::vec3 to = next - feet;
    to.y = 0.0f;
    const float length = glm::length(to);
    const bool last = route_index_ + 1 >= route_.size();
    if (length < 0.25f && last) {
      has_goal_ = false;
      if (cover_ && !arrived_at_cover_) {
        arrived_at_cover_ = true;
        cover_until_ = now + engine().random().range(1.5f, 3.0f);
      }
    } else if (length > 1e-4f) {
      // Capped at what is left, so the bot does not overshoot: at speed 5 and a frame of 0.1 it
      // could go 0.5, but with 0.3 left it goes 0.3.
      const float step = std::min(speed_ * dt, length);
      const glm::vec3 wanted = feet + to / length * step;
      glm::vec3 reached = wanted;
      const auto* holder = engine().subsystem<agents::AgentNavMesh>();
      if (const engine::NavMesh* mesh = holder ? holder->mesh() : nullptr) {
        if (auto walked = mesh->walk(feet, wanted)) reached = *walked;
      }
      // Taken from the ground really covered, so a bot held by the mesh edge does not show a run
      // on the spot.
      velocity_ = (reached - feet) / dt;
      transform().set_position(reached);
    }
  }
  if (now >= progress_check_at_) {
    // Held against an edge the route did not know of: take another way.
    const bool moved = flat_distance(Feet(), progress_point_) > 0.3f;
    if (moved) {
      last_moved_time_ = now;
    } else if (has_goal_) {
      // Clearing all three makes the next look choose a fresh strafe side and plan again instead
      // of keeping the blocked route.
      has_goal_ = false;
      strafe_until_ = 0.0;
      replan_at_ = 0.0;
    }
    progress_point_ = Feet();
    progress_check_at_ = now + kProgressInterval;
  }
}

void kv_AIShooterAgent::Face(float dt) {
  std::optional<float> desired;
  if (sees_target_) {
    const glm::vec3 to = target_point_ - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  } else if (glm::length(velocity_) > 0.2f) {
    desired = yaw_of(velocity_);
  } else if (hit_from_) {
    const glm::vec3 to = *hit_from_ - Feet();
    if (glm::length(glm::vec2(to.x, to.z)) > 1e-3f) desired = yaw_of(to);
  }
  if (!desired) return;
  const float current = yaw_of(transform().forward());
  const float step = TurnSpeed * dt;
  // Turns the short way, by at most one frame's share: from 170 to -170 it goes forward 20, not
  // back 340.
  const float turn = std::clamp(wrap_degrees(*desired - current), -step, step);
  transform().set_rotation(glm::angleAxis(glm::radians(current + turn), kUp));
}

void kv_AIShooterAgent::Animate(double now) {
  engine::Animator* animator = animator_.get();
  if (!animator || !animator->has_controller()) return;
  const float speed = glm::length(velocity_);
  const char* state = "Idle";
  if (weapon_ && weapon_component_ && !weapon_->CanFire()) {
    state = "Reload";
  } else if (now - last_shot_time_ < 0.12) {
    state = "Fire";
  } else if (speed > StrafeSpeed * 1.2f) {
    state = "Run";
  } else if (speed > 0.2f) {
    state = "Walk";
  } else if (sees_target_) {
    state = "Aim";
  }
  // Without this test the fade would start again each frame.
  if (!animator->is_in_state(state)) animator->cross_fade(state, 0.12f);
}

}  // namespace arena
