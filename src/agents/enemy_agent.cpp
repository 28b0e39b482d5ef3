/*
 * Runs a soldier from creation to death: his body parts are looked up, his orders pick the first
 * state, then each frame he senses, thinks, shoots and moves. Orders have to come before on_start,
 * which chooses that state from them. Senses and events meet in alerted_, which selects calm or
 * combat thinking, and a first alert can spread through the squad. Death arrives as a message and
 * ends the frame work.
 */
#include "agents/enemy_agent.hpp"

#include "agents/agent_nav_mesh.hpp"
#include "agents/detail/soldier_tuning.hpp"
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
#include "kit/kv_player_damage.hpp"

#include <algorithm>
#include <cmath>

namespace agents {

using namespace detail;

EnemyAgent::EnemyAgent(SoldierSettings soldier) : settings(std::move(soldier)) {
  on_message("PlayDeathAnimation", [this](const std::any&) { OnDeathAnimation(); });
}

// --- Orders ---

void EnemyAgent::SetPatrolRoute(std::vector<glm::vec3> route) {
  patrol_ = std::move(route);
  patrol_index_ = 0;
  // An empty route leaves the guard point standing. A real one removes it, so the two orders are
  // not held together.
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
    // Skipped entries use up no slot: in {A, null, this, B}, A gets slot 0 and B slot 1.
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
    // With a cover_use of 0.5 a hit leads here 8 times in 10, and from 0.7 up each time; setting
    // the search time to now makes it due at once.
    wants_cover_ = true;
    next_cover_search_ = now;
  }
}

void EnemyAgent::Alert(const glm::vec3& position, bool share_with_squad) {
  if (state_ == AgentState::Dead) return;
  const double now = engine().clock().game_seconds();
  const bool was_alerted = alerted_;
  // While he sees the target, a reported position does not replace the one he has.
  if (!sees_) last_known_ = position;
  last_alert_time_ = now;
  if (!was_alerted) {
    // Set before sharing, and mates are alerted with sharing off, so an alert cannot bounce around
    // the squad.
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
    // Taken before any crouch lowers the body, since ResetPose returns it to this position.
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
  // Zero or less leaves search_at_ at its far-off default; a search_after of 20 gives a wait of 17
  // to 23 seconds.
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

  // Finished before the rest, so the full magazine is there for this frame's thinking and
  // shooting.
  if (reloading_ && now >= reload_until_) {
    reloading_ = false;
    ammo_ = settings.magazine;
  }
  Perceive(now, dt);
  Hear(now);
  if (!alerted_) MaybeSearch(now);
  // Tested after the senses and MaybeSearch, so a soldier alerted by them thinks as a fighter in
  // the same frame.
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


// --- Death ---

void EnemyAgent::OnDeathAnimation() {
  const double now = engine().clock().game_seconds();
  ResetPose();
  Stop();
  velocity_ = glm::vec3(0.0f);
  // Entered before OnAIDeath goes out. From here on_frame returns at once, so he has to be stopped
  // and his velocity cleared by hand above.
  Enter(AgentState::Dead, now);
  if (engine::Animator* animator = animator_.get(); animator && animator->has_controller()) animator->play("Death");
  entity().notify("OnAIDeath");
  // A repeated message runs everything above again, OnAIDeath included; the saved counters alone
  // are held to one count per soldier.
  if (death_counted_) return;
  death_counted_ = true;
  engine::Prefs& prefs = engine().prefs();
  core::keys::kTempKills.write(prefs, core::keys::kTempKills.read(prefs) + 1);
  core::keys::kEnemyKilled.write(prefs, core::keys::kEnemyKilled.read(prefs) + 1);
}

}  // namespace agents
